#!/usr/bin/env python3
"""Plays level 3 (balance walk) headless from the main menu the way a steady player would.

Usage: tests/scripts/balance_walk.py build/game/tidytherapy [SHOT_DIR]

A script cannot read the game, but a headless run is exact: the virtual clock steps 1/60 s a
frame and the random draws repeat. So a first run finds the frame the walk starts on and which way
it tips; the lean is then followed frame by frame in single precision, as the game computes it,
and a nudge goes in whenever the walker drifts past two degrees or leans too fast. The second run
plays that script to the time-out, closes the continue offer and prints the metres, the score and
the stars the results recorded. Screenshots go to SHOT_DIR when it is given.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

WALK_TAG, METRE_TAG, SCORE_TAG = 10086, 10099, 234
LEFT, RIGHT = (64, 64), (416, 64)  # the two buttons' centres in design units
PLAY_FRAMES = 40 * 60 + 20  # the level's 40 s and a little more
PREFIX = """wait 2
tap 240 163
wait 1.5
tap 120 351
wait 1.5
tap 240 171
wait 1.5
"""


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def run(game, script, work):
    path = os.path.join(work, "play.script")
    with open(path, "w") as out:
        out.write(script)
    data = tempfile.mkdtemp(dir=work)
    subprocess.run([game, "--headless", "--data-dir", data, "--import-dir", work, "--script", path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_start(game, work):
    """The frame after the prefix on which the walker first stands, and its lean then."""
    probe = PREFIX + "".join(f"frames 1\ndump tree {work}/probe{k}.json\n" for k in range(1, 120))
    run(game, probe, work)
    for k in range(1, 120):
        with open(f"{work}/probe{k}.json") as dump:
            for node in nodes(json.load(dump)):
                if node.get("tag") == WALK_TAG and "person" in node.get("frame", ""):
                    return k, node["rotation"]
    sys.exit("the walk never started")


def play_script(start, rotation, shots):
    dt = f32(1.0 / 60)
    side = 1.0 if rotation > 0 else -1.0
    angle, speed = f32(rotation), f32(side * 1.5)
    lines, idle = [PREFIX + f"frames {start}"], 0

    def step(nudge):
        nonlocal angle, speed
        speed = f32(f32(speed + nudge) + (1.5 if angle > 0 else -1.5))
        angle = f32(angle + f32(dt * speed))

    frame = 0
    while frame < PLAY_FRAMES:
        if shots and frame in (300, 1200, 2300):
            if idle:
                lines.append(f"frames {idle}")
            idle = 0
            lines.append(f"shot {shots}/walk{frame}.png")
        press = None
        if (angle > 2 and speed > 0) or speed > 60:
            press, nudge = LEFT, -50
        elif (angle < -2 and speed < 0) or speed < -60:
            press, nudge = RIGHT, 50
        if press:
            if idle:
                lines.append(f"frames {idle}")
            idle = 0
            lines += [f"down 0 {press[0]} {press[1]}", f"up 0 {press[0]} {press[1]}"]
            step(nudge)
            step(0)
            frame += 2
        else:
            idle += 1
            step(0)
            frame += 1
    if idle:
        lines.append(f"frames {idle}")
    return lines


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
    with tempfile.TemporaryDirectory() as work:
        # Level 3 opens with the third unlock: hand the game a data file that says so.
        with open(os.path.join(work, "gameUpdate.xml"), "w") as data:
            data.write("<root><MyGame18>Mw==</MyGame18></root>")
        start, rotation = find_start(game, work)
        lines = play_script(start, rotation, shots)
        lines += [f"dump tree {work}/end.json", "wait 1.5"]
        lines += [f"shot {shots}/offer.png"] if shots else []
        lines += ["tap 442 600", "wait 3", f"dump store {work}/store.json"]
        lines += [f"shot {shots}/results.png"] if shots else []
        run(game, "\n".join(lines) + "\n", work)
        with open(f"{work}/end.json") as dump:
            texts = {n.get("tag"): n.get("text") for n in nodes(json.load(dump)) if "text" in n}
        with open(f"{work}/store.json") as dump:
            stars = json.load(dump).get("MyGame3", {}).get("value", "0")
        print(f"metres {texts.get(METRE_TAG)}, score {texts.get(SCORE_TAG)}, best stars {stars}")


if __name__ == "__main__":
    main()
