#!/usr/bin/env python3
"""Plays level 12 (candy colour flip) headless from the main menu, as an expert, a good player or
a newcomer.

Usage: tests/scripts/candy_flip.py build/game/tidytherapy [expert|good|newcomer] [SHOT_DIR]

Each grid is read from a tree dump the moment it appears; the player looks at it for a while
(longer for bigger grids), then taps the candies of the smaller kind, row by row, at its own pace.
A newcomer looks longer, taps slower and now and then flips a wrong candy and has to flip it back.
At the time-out the continue offer is closed; the score, the best stars and the crown the results
recorded are printed. Screenshots of the offer and the results go to SHOT_DIR when it is given.
"""
import os
import random
import sys
from collections import defaultdict

from headless_play import Player, nodes, ticks_left

# Frames to take in a grid (before the first tap, plus per candy), frames between taps, and the
# chance that a tap goes to a wrong candy first.
PROFILES = {
    "expert": {"look": 18, "per_candy": 1.0, "gap": 12, "slip": 0.0},
    "good": {"look": 24, "per_candy": 1.5, "gap": 15, "slip": 0.05},
    "newcomer": {"look": 45, "per_candy": 3.0, "gap": 26, "slip": 0.15},
}


def candies(tree):
    out = [n for n in nodes(tree) if n.get("frame", "").startswith("candy") and n["frame"] != "candybg.png"]
    return [n for n in out if n.get("visible", True)]


def play(player, profile, rnd):
    waves = 0
    while True:
        tree = player.look()
        if ticks_left(tree) == 0:
            return waves
        grid = candies(tree)
        if not grid:  # the intro or ready-go still shows
            player.wait(6)
            continue
        kinds = defaultdict(list)
        for c in grid:
            kinds[c["frame"]].append(c)
        fewer = min(kinds.values(), key=len)
        more = max(kinds.values(), key=len)
        player.wait(int(profile["look"] + profile["per_candy"] * len(grid)))
        for c in sorted(fewer, key=lambda n: (-n["pos"][1], n["pos"][0])):
            if rnd.random() < profile["slip"]:
                wrong = rnd.choice(more)
                for _ in range(2):
                    player.tap(*wrong["pos"])
                    player.wait(profile["gap"] - 2)
            player.tap(*c["pos"])
            player.wait(profile["gap"] - 2)
        waves += 1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    who = sys.argv[2] if len(sys.argv) > 2 else "good"
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else ""
    player = Player(game, 12)
    waves = play(player, PROFILES[who], random.Random(12))
    score, stars, crown = player.finish(shots)
    print(f"{who}: {waves} grids, score {score}, best stars {stars}, crown {crown} ({player.runs} runs)")


if __name__ == "__main__":
    main()
