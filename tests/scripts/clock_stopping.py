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
import sys

from playlevel import Session, texts

COUNTDOWN_TAGS = (111, 222, 333)
TICKS_PER_FRAME = 0.9
DROP_FRAMES, NEXT_WAVE_FRAMES, RING_FRAMES = 42, 60, 72
LEVEL_FRAMES = 40 * 60
REACTION_FRAMES = 15  # no one taps a clock the moment it lands
PANEL_Y = 120  # the panels' centres; their x is W/6, 3W/6, 5W/6
MODELS = {"good": (12, 40, 0), "newcomer": (25, 150, 1 / 6), "perfect": (3, 15, 0)}


def ticks(text):
    seconds, sixtieths = text.split(":")
    return int(seconds) * 60 + int(sixtieths)


class Play:
    def __init__(self, session, model):
        self.s, self.lines, self.now = session, list(session.prefix), 0
        self.low, self.high, self.miss = MODELS[model]
        self.rng = random.Random(9)
        self.shots, self.rang = session.shots, False

    def wait(self, frames):
        if frames > 0:
            self.lines.append(f"frames {frames}")
            self.now += frames

    def arrival(self, earliest, count):
        """The frame the next clocks arrive on and their starting ticks, or None (time out)."""
        skip = max(0, earliest - self.now)
        probe = self.lines + ([f"frames {skip}"] if skip else [])
        for k, tree in enumerate(self.s.probe(probe, count)):
            shown = texts(tree)
            if COUNTDOWN_TAGS[0] in shown:
                return self.now + skip + k + 1, [ticks(shown[t]) for t in COUNTDOWN_TAGS]
        return None

    def tap(self, frame, clock):
        self.wait(frame - 1 - self.now)
        x = 480 * (2 * clock + 1) / 6
        self.lines += [f"down 0 {x} {PANEL_Y}", f"up 0 {x} {PANEL_Y}"]
        self.now += 2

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
            self.tap(frame, c)
            last = self.now
        if rings:
            if self.shots and not self.rang:
                self.wait(rings + 20 - self.now)
                self.lines.append(f"shot {self.shots}/ringing.png")
            self.rang = True
            return rings + RING_FRAMES + DROP_FRAMES - 5
        return last + NEXT_WAVE_FRAMES + DROP_FRAMES - 5

    def play(self):
        arrived, values = self.arrival(0, 300)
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
            if earliest >= end:
                break
            found = self.arrival(earliest, 40)
            if not found:
                break
            arrived, values = found
        self.wait(end + 30 - self.now)
        return waves


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    model = sys.argv[2] if len(sys.argv) > 2 else "good"
    size = sys.argv[3] if len(sys.argv) > 3 else "480x854"
    shots = sys.argv[4] if len(sys.argv) > 4 else ""
    session = Session(sys.argv[1], 9, size, shots)
    play = Play(session, model)
    waves = play.play()
    score, stars, crown = session.finish(play.lines)
    print(f"level 9, {model}: {waves} waves, best score {score}, best stars {stars}, crown {crown}")


if __name__ == "__main__":
    main()
