#!/usr/bin/env python3
"""Plays level 17 (fruit column) or 18 (fruit pairs) headless from the main menu as one of three
players, closes the continue offer and prints the score and the stars and crown the results kept.

Usage: tests/scripts/fruit_levels.py GAME 17|18 first|good|crown [SHOT_DIR [WxH]]

  first  a newcomer: level 17 a fruit a second and every sixth button wrong; level 18 a pair every
         1.2 s and every fifth pick a mixed one
  good   a practised player: level 17 a fruit every 0.4 s; level 18 a pair every 0.6 s
  crown  near-perfect play: level 17 a fruit every 0.3 s; level 18 a pair every 0.45 s

A headless run is exact (the virtual clock steps 1/60 s a frame and the random draws repeat), so
the script is grown piece by piece: it is run up to the next unknown (the column, or the next
board), a tree dump tells what the game dealt, and the player's answer to it is appended. The way
through the menus is found the same way, so any window size works (360x640 when none is given).
With SHOT_DIR the intro, moments of the play, the offer and the results are saved there.
"""
import json
import os
import subprocess
import sys
import tempfile

KINDS = ["apple", "cherry", "grape", "orange", "pear", "watermelon"]
BUTTON_TAG = 1110
WAVE_TAG, BATCH_TAG, SCORE_TAG = 23, 10086, 234
# Frames between taps (level 17) or pairs (level 18), and how often a player slips.
PLAYERS = {
    17: {"first": (60, 6), "good": (24, 0), "crown": (18, 0)},
    18: {"first": (72, 5), "good": (36, 0), "crown": (27, 0)},
}
SECONDS = 30
LOCK_FRAMES = 66  # a wrong button locks for a second; the newcomer notices a little later
GROW_FRAMES = 18  # a new board grows in 0.28 s before the player reaches for it


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


class Run:
    def __init__(self, game, level, work, size, shots):
        self.game, self.level, self.work, self.size, self.shots = game, level, work, size, shots
        self.lines = ["wait 0.5"]
        self.played = 0  # frames of play since the go sign
        self.runs = 0

    def run(self, extra=()):
        self.runs += 1
        path = os.path.join(self.work, "play.script")
        with open(path, "w") as out:
            out.write("\n".join(self.lines + list(extra)) + "\n")
        data = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.game, "--headless", "--size", self.size, "--data-dir", data, "--import-dir",
                        self.work, "--script", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def dump(self):
        out = os.path.join(self.work, "probe.json")
        self.run([f"dump tree {out}"])
        with open(out) as f:
            return list(nodes(json.load(f)))

    def shot(self, name):
        if self.shots and name:
            self.lines.append(f"shot {self.shots}/{name}-{self.size}.png")

    def tap_frame(self, frame, pick=lambda world: True, then=1.5):
        """Taps the sprite showing `frame` (the first whose centre `pick` accepts) and waits."""
        at = next(n["world"] for n in self.dump() if n.get("frame") == frame and pick(n["world"]))
        self.lines += [f"tap {at[0]:g} {at[1]:g}", f"wait {then}"]

    def open_level(self):
        """Main menu -> pager -> course 3 -> the level's card -> intro -> play."""
        self.tap_frame("play.png", then=1)
        for _ in range(2):
            self.tap_frame("jiantou1.png", lambda w: 240 < w[0] <= 480, 1)
        self.tap_frame(f"levelimage{self.level}.png", lambda w: 0 <= w[0] <= 480)
        self.shot(f"intro{self.level}")
        self.tap_frame("play.png", then=0)

    def frames(self, n):
        if n > 0:
            self.lines.append(f"frames {n}")
            self.played += n

    def touch(self, *points):
        fingers = " ".join(f"{i} {x:g} {y:g}" for i, (x, y) in enumerate(points))
        self.lines += [f"down {fingers}", f"up {fingers}"]
        self.played += 2

    def wait_for_start(self, ready):
        """Steps frame by frame past the intro until `ready` holds for the dumped tree."""
        self.lines.append("wait 1.5")
        for _ in range(60):
            if ready(self.dump()):
                return
            self.lines.append("frames 1")
        sys.exit("the level never started")


def play_column(r, period, slip, limit):
    tree = r.dump()
    batch = next(n for n in tree if n.get("tag") == BATCH_TAG)
    buttons = {n["tag"] - BUTTON_TAG + 1: n["world"] for n in batch["children"] if n.get("frame", "").endswith("Button.png")}
    column = sorted((n["tag"], KINDS.index(n["frame"][:-4]) + 1) for n in batch["children"]
                    if n.get("class") == "SWheadestSprite")
    sorted_, tries, hurried = 0, 0, False
    while r.played + period <= limit and sorted_ < len(column):
        kind = column[sorted_][1]
        tries += 1
        if slip and tries % slip == 0:
            r.touch(buttons[kind % 6 + 1])
            r.frames(8)
            r.shot("jolt17" if tries == slip else "")
            r.frames(LOCK_FRAMES - 8)
        r.touch(buttons[kind])
        sorted_ += 1
        r.frames(6)
        if sorted_ == 3 or (not hurried and r.played > limit - 240):
            r.shot("drop17" if sorted_ == 3 else "hurry17")
            hurried = sorted_ != 3
        r.frames(period - 8)


def board(tree):
    wave = next((n for n in tree if n.get("tag") == WAVE_TAG), None)
    if not wave:
        return None
    batch = next(n for n in wave["children"] if n.get("tag") == BATCH_TAG)
    return [(n["world"], n["frame"]) for n in batch["children"]]


def play_pairs(r, period, slip, limit):
    picks, wave = 0, 0
    while r.played < limit:
        wave += 1
        r.frames(6)
        r.shot("grow18" if wave == 1 else "cleared18" if wave == 2 else "")
        r.frames(GROW_FRAMES - 6)
        r.shot(f"board18-{wave}" if wave in (3, 4, 5, 7) else "")
        fruits = board(r.dump())
        kinds = {}
        for at, frame in fruits:
            kinds.setdefault(frame, []).append(at)
        groups = list(kinds.values())
        pairs = [(g[i], g[i + 1]) for g in groups for i in range(0, len(g), 2)]
        for a, b in pairs:
            if r.played + period > limit:
                return
            picks += 1
            if slip and picks % slip == 0:
                r.touch(groups[0][0], groups[1][0])
                r.frames(period - 2)
            r.touch(a, b)
            r.frames(6)
            r.shot("pair18" if picks == 6 else "")
            r.frames(period - 8)
        limit += 60  # a cleared board gives a second back


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in ("17", "18") or sys.argv[3] not in PLAYERS[17]:
        sys.exit(__doc__)
    game, level, player = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    shots = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else ""
    size = sys.argv[5] if len(sys.argv) > 5 else "360x640"
    period, slip = PLAYERS[level][player]
    with tempfile.TemporaryDirectory() as work:
        # Every level is open: hand the game a data file that says so ("18").
        with open(os.path.join(work, "gameUpdate.xml"), "w") as data:
            data.write("<root><MyGame18>MTg=</MyGame18></root>")
        r = Run(game, level, work, size, shots)
        r.open_level()
        limit = SECONDS * 60
        if level == 17:
            r.wait_for_start(lambda t: any(n.get("class") == "SWheadestSprite" for n in t))
            play_column(r, period, slip, limit)
        else:
            r.wait_for_start(lambda t: board(t) is not None)
            play_pairs(r, period, slip, limit)
        r.shot(f"end{level}-{player}")
        r.lines += ["wait 6", f"dump tree {work}/end.json", "wait 1.5"]
        r.shot(f"offer{level}")
        r.tap_frame("overclose.png", then=3)
        r.lines.append(f"dump store {work}/store.json")
        r.shot(f"results{level}-{player}")
        r.run()
        with open(f"{work}/end.json") as f:
            score = next((n.get("text") for n in nodes(json.load(f)) if n.get("tag") == SCORE_TAG), "?")
        with open(f"{work}/store.json") as f:
            store = json.load(f)
        slot = lambda n: store.get(f"MyGame{n}", {}).get("value", "0")
        print(f"level {level}, {player}: score {score}, best stars {slot(level - 1)}, "
              f"crown {slot(65 + level)} ({r.runs} runs)")


if __name__ == "__main__":
    main()
