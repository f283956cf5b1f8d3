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
import sys

from playlevel import Session, nodes, texts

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


def ticks(text):
    seconds, sixtieths = text.split(":")
    return int(seconds) * 60 + int(sixtieths)


def layout(tree):
    """Columns whose item matches its label, and those whose item does not, or None mid-drop."""
    wave = next((n for n in nodes(tree) if n.get("tag") == WAVE_TAG), None)
    if not wave or wave["pos"][1] != 0:
        return None
    items = {ITEMS[n["frame"]]: column(n["world"][0]) for n in nodes(wave) if n.get("frame") in ITEMS}
    labels = {LABELS[n["frame"]]: column(n["world"][0]) for n in nodes(tree) if n.get("frame") in LABELS}
    right = sorted(items[k] for k in items if items[k] == labels[k])
    return right, sorted(set((1, 2, 3)) - set(right))


class Play:
    def __init__(self, session, model):
        self.s, self.lines, self.now = session, list(session.prefix), 0
        self.look_low, self.look_high, self.gap, self.slip = MODELS[model]
        self.rng = random.Random(10)
        self.shots = session.shots

    def wait(self, frames):
        if frames > 0:
            self.lines.append(f"frames {frames}")
            self.now += frames

    def arrival(self, earliest, count):
        """The frame the next wave has dropped in on, its columns and the ticks left; or None."""
        skip = max(0, earliest - self.now)
        probe = self.lines + ([f"frames {skip}"] if skip else [])
        for k, tree in enumerate(self.s.probe(probe, count)):
            columns = layout(tree)
            if columns:
                return self.now + skip + k + 1, columns, ticks(texts(tree)[TIME_TAG])
        return None

    def tap(self, columns):
        fingers = " ".join(f"{i} {160 * c - 80} {PANEL_Y}" for i, c in enumerate(columns))
        self.lines += [f"down {fingers}", f"up {fingers}"]
        self.now += 2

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
            self.tap(columns)
        return self.now

    def play(self):
        found = self.arrival(0, 300)
        waves = 0
        while found:
            arrived, (right, wrong), left = found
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
            found = self.arrival(verdict + VERDICT_FRAMES, 90)
        self.wait(120)
        return waves


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    model = sys.argv[2] if len(sys.argv) > 2 else "good"
    size = sys.argv[3] if len(sys.argv) > 3 else "480x854"
    shots = sys.argv[4] if len(sys.argv) > 4 else ""
    session = Session(sys.argv[1], 10, size, shots)
    play = Play(session, model)
    waves = play.play()
    score, stars, crown = session.finish(play.lines)
    print(f"level 10, {model}: {waves} waves, best score {score}, best stars {stars}, crown {crown}")


if __name__ == "__main__":
    main()
