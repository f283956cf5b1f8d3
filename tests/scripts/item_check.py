#!/usr/bin/env python3
"""Plays level 10 (item check) headless from the main menu and prints what the results recorded.

Usage: tests/scripts/item_check.py GAME_BINARY [good|newcomer|perfect] [SIZE] [SHOT_DIR]

Each wave is probed frame by frame until it has dropped in; the dump then tells where the items
and the labels stand, so which columns match. The player looks for a moment and ticks the
matching panels: good after 0.6 to 0.9 s (the three pairs take a look each), one finger after
the other 0.15 s apart; newcomer after one to two seconds, a third of a second apart, ticking a
wrong column one wave in five; perfect after 0.3 s with every finger at once.
"""
import random

from playlevel import Player, main, nodes, texts, ticks

WAVE_TAG, TIME_TAG = 23, 20
ITEMS = {"mobile.png": 1, "qianbao.png": 2, "yaoshi.png": 3}
LABELS = {"button-shouji.png": 1, "button-qianbao.png": 2, "button-yaoshi.png": 3}
PANEL_Y = 120  # the panels' centres; their x is W/6, 3W/6, 5W/6
VERDICT_FRAMES = 30
# Look time (frames, lowest and highest), frames between fingers (0: all at once), chance of a
# wrong tick per wave.
MODELS = {"good": (36, 54, 9, 0), "newcomer": (60, 120, 20, 0.2), "perfect": (18, 18, 0, 0)}


def column(x):
    return 1 + int(x // 160)


def layout(tree):
    """Columns whose item matches its label, those whose item does not, and the ticks left; or
    None while the wave drops."""
    wave = next((n for n in nodes(tree) if n.get("tag") == WAVE_TAG), None)
    if not wave or wave["pos"][1] != 0:
        return None
    items = {ITEMS[n["frame"]]: column(n["world"][0]) for n in nodes(wave) if n.get("frame") in ITEMS}
    labels = {LABELS[n["frame"]]: column(n["world"][0]) for n in nodes(tree) if n.get("frame") in LABELS}
    right = sorted(items[k] for k in items if items[k] == labels[k])
    return right, sorted(set((1, 2, 3)) - set(right)), ticks(texts(tree)[TIME_TAG])


class Play(Player):
    def __init__(self, session, model):
        super().__init__(session)
        self.look_low, self.look_high, self.gap, self.slip = MODELS[model]
        self.rng = random.Random(10)

    def tick(self, columns):
        self.tap([(160 * c - 80, PANEL_Y) for c in columns])

    def wave(self, arrived, right, wrong, left):
        """Ticks one wave; gives the frame its verdict went up on, or None when time ran out."""
        self.wait(arrived + self.rng.randint(self.look_low, self.look_high) - self.now)
        if self.now >= arrived + left - 2:
            return None
        taps = [[c] for c in right] if self.gap else [right]
        if wrong and self.rng.random() < self.slip:
            taps = [[wrong[0]]]
        for i, columns in enumerate(taps):
            if i:
                self.wait(self.gap)
            self.tick(columns)
        return self.now

    def play(self):
        found = self.first(0, 300, layout)
        waves = 0
        while found:
            arrived, (right, wrong, left) = found
            waves += 1
            if self.shots and waves == 3:
                self.wait(arrived + 2 - self.now)
                self.lines.append(f"shot {self.shots}/wave3.png")
            verdict = self.wave(arrived, right, wrong, left)
            if verdict is None:
                break
            if self.shots and waves in (1, 2):
                self.wait(6)  # the verdict blinks in
                self.lines.append(f"shot {self.shots}/verdict{waves}.png")
            found = self.first(verdict + VERDICT_FRAMES, 90, layout)
        self.wait(120)
        return waves


if __name__ == "__main__":
    main(10, MODELS, Play, __doc__)
