#!/usr/bin/env python3
"""Plays level 11 (vehicle count) headless from the main menu, as an expert, a good player or a
newcomer.

Usage: tests/scripts/vehicle_count.py build/game/tidytherapy [expert|good|newcomer] [SHOT_DIR]

The player watches each wave through tree dumps every ten frames and follows each vehicle from one
look to the next along its lane, so every vehicle is counted once. When the cover lifts the player
waits its reaction time and taps each kind's button once per vehicle seen, at its own pace. Now and
then a player miscounts a wave by one (one tap too many: wrong at once, and the player stops), the
more often the more vehicles drove by; a newcomer slips most and taps slowest. At the time-out the
continue offer is closed; the score, the best stars and the crown the results recorded are printed.
"""
import json
import os
import random
import sys
from collections import Counter

from headless_play import Player, nodes, ticks_left

VEHICLES = ("car.png", "bicycle.png", "motor.png")
BUTTONS = {"car.png": "carbutton.png", "bicycle.png": "bicyclebutton.png", "motor.png": "motorbutton.png"}
STEP = 10  # frames between two looks while the vehicles drive
CROSS_FRAMES, ROAD = 60, 480 + 156  # a vehicle's crossing and its drive

# Frames from the cover lifting to the first tap, frames between taps, and the chance of
# miscounting a wave by one for each vehicle past the second (more vehicles, more slips).
PROFILES = {
    "expert": {"react": 20, "gap": 12, "slip": 0.0},
    "good": {"react": 30, "gap": 16, "slip": 0.03},
    "newcomer": {"react": 50, "gap": 26, "slip": 0.2},
}


def watch(player):
    """Looks every STEP frames until the cover lifts: (what drove by, the buttons, frames waited),
    or (None, None, frames waited) when the clock ran out first. A vehicle is the one of the last
    look when it is on the same lane a step's drive further on; any other is new."""
    looks = 90
    probe = os.path.join(player.work, "look%d.json")
    player.run("".join(f"frames {STEP}\ndump tree {probe % k}\n" for k in range(looks)))
    seen, last = Counter(), []
    step = ROAD * STEP / CROSS_FRAMES
    for k in range(looks):
        with open(probe % k) as dump:
            tree = json.load(dump)
        if ticks_left(tree) == 0:
            return None, None, (k + 1) * STEP
        now = [(n["frame"], n["pos"][0], n["pos"][1]) for n in nodes(tree) if n.get("frame") in VEHICLES]
        for frame, x, y in now:
            if not any(f == frame and ly == y and abs(lx + step - x) < 3 for f, lx, ly in last):
                seen[frame] += 1
        last = now
        if any(n.get("frame") == "pass.png" and n.get("visible") for n in nodes(tree)):
            buttons = {n["frame"]: n["world"] for n in nodes(tree) if n.get("frame") in BUTTONS.values()}
            return seen, buttons, (k + 1) * STEP
    sys.exit("the cover never lifted")


def play(player, profile, rnd):
    waves = right = 0
    while True:
        seen, buttons, waited = watch(player)
        if seen is None:
            player.wait(waited)
            return waves, right
        player.wait(waited + profile["react"])
        taps = [kind for kind in VEHICLES for _ in range(seen[kind])]
        if rnd.random() < profile["slip"] * (len(taps) - 2):
            # One too many of a kind: wrong on that tap, and the player stops there.
            slipped = rnd.choice(VEHICLES)
            taps = [kind for kind in taps if kind == slipped] + [slipped]
        else:
            right += 1
        for kind in taps:
            player.tap(*buttons[BUTTONS[kind]])
            player.wait(profile["gap"] - 2)
        waves += 1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    who = sys.argv[2] if len(sys.argv) > 2 else "good"
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else ""
    player = Player(game, 11)
    waves, right = play(player, PROFILES[who], random.Random(11))
    score, stars, crown = player.finish(shots)
    print(f"{who}: {right} of {waves} waves right, score {score}, best stars {stars}, crown {crown}")


if __name__ == "__main__":
    main()
