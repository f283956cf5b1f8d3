#!/usr/bin/env python3
"""Plays level 9 (clock stopping) headless from the main menu and prints what the results recorded.

Usage: tests/scripts/clock_stopping.py GAME_BINARY [good|newcomer|perfect] [SIZE] [SHOT_DIR]

Each wave is probed frame by frame until its clocks arrive; their countdowns then show the exact
starting ticks, and a clock loses 60 ticks a second less a tenth of a tick a frame (0.9 a frame).
The player taps each panel when its clock has the ticks left that the player model aims for:
good 12 to 40 (about a steady player's reaction), newcomer 25 to 150 and letting the first clock
of a wave ring one time in six, perfect 3 to 15.
"""
import random

from playlevel import Player, main, texts, ticks

COUNTDOWN_TAGS = (111, 222, 333)
TICKS_PER_FRAME = 0.9
DROP_FRAMES, NEXT_WAVE_FRAMES, RING_FRAMES = 42, 60, 72
LEVEL_FRAMES = 40 * 60
REACTION_FRAMES = 15  # no one taps a clock the moment it lands
PANEL_Y = 120  # the panels' centres; their x is W/6, 3W/6, 5W/6
MODELS = {"good": (12, 40, 0), "newcomer": (25, 150, 1 / 6), "perfect": (3, 15, 0)}


def clocks(tree):
    """The three countdowns' ticks once the clocks have arrived."""
    shown = texts(tree)
    return [ticks(shown[t]) for t in COUNTDOWN_TAGS] if COUNTDOWN_TAGS[0] in shown else None


class Play(Player):
    def __init__(self, session, model):
        super().__init__(session)
        self.low, self.high, self.miss = MODELS[model]
        self.rng = random.Random(9)
        self.rang = False

    def wave(self, arrived, values, end):
        """Plays one wave; gives the earliest frame the next one may arrive on."""
        rings, missed = None, None
        if self.rng.random() < self.miss:
            missed = min(range(3), key=lambda c: values[c])
            rings = arrived + 1 + int(values[missed] / TICKS_PER_FRAME)
        plan = []
        for c in range(3):
            aim = self.rng.uniform(self.low, self.high)
            if c != missed:
                plan.append((arrived + 1 + round((values[c] - aim) / TICKS_PER_FRAME), c))
        last = self.now
        for frame, c in sorted(plan):
            frame = max(frame, last + 1, arrived + REACTION_FRAMES)
            if (rings and frame >= rings - 1) or frame >= end:
                break
            self.wait(frame - 1 - self.now)
            self.tap([(480 * (2 * c + 1) / 6, PANEL_Y)])
            last = self.now
        if rings:
            if self.shots and not self.rang:
                self.wait(rings + 20 - self.now)
                self.lines.append(f"shot {self.shots}/ringing.png")
            self.rang = True
            return rings + RING_FRAMES + DROP_FRAMES - 5
        return last + NEXT_WAVE_FRAMES + DROP_FRAMES - 5

    def play(self):
        arrived, values = self.first(0, 300, clocks)
        end = arrived - DROP_FRAMES + LEVEL_FRAMES
        waves = 0
        while True:
            waves += 1
            if self.shots and waves == 1:
                self.wait(arrived + 20 - self.now)
                self.lines.append(f"shot {self.shots}/running.png")
            earliest = self.wave(arrived, values, end)
            if self.shots and waves == 1:
                self.lines.append(f"shot {self.shots}/stopped.png")
            found = self.first(earliest, 40, clocks) if earliest < end else None
            if not found:
                break
            arrived, values = found
        self.wait(end + 30 - self.now)
        return waves


if __name__ == "__main__":
    main(9, MODELS, Play, __doc__)
