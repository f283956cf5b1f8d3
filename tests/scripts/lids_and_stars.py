#!/usr/bin/env python3
"""Plays level 7 (lid alignment) or level 8 (star filling) headless from the main menu.

Usage: tests/scripts/lids_and_stars.py build/game/tidytherapy 7|8 expert|good|newcomer [SHOT_DIR [WxH]]

A script cannot read the game, but a headless run is exact: the virtual clock steps 1/60 s a frame
and the random draws repeat. So the player is played one grid at a time: a run of the script so far
dumps the scene each frame until the next grid has come, the grid's lids or badges are read from
the dump, and the taps for that grid are added at the player's pace. When the clock would run out
the play stops, the continue offer is closed, and the score and the stars the results recorded are
printed. Screenshots of the first grids, the offer and the results go to SHOT_DIR when given,
taken at the window size WxH (480x854 by default).

The players: a good player reads a grid while it slides in and taps every lid four times a second
(level 7), or fills badges with two fingers landing together three times a second (level 8). A
newcomer waits for the grid to stop, taps about twice a second with one finger and now and then
taps a straight lid or a full badge by mistake, which costs the taps to undo it.
"""
import json
import os
import subprocess
import sys
import tempfile

WAVE_TAG, TIME_TAG, SCORE_TAG = 23, 20, 234
# The road from the main menu to the level: the frames to tap one after another, and a swipe from
# the first course's page to the second (on a short screen the page's arrow lies under a level box).
ROAD = [("play.png", -1), "swipe", ("levelimage{level}.png", -1), ("play.png", 101)]
SWIPE = ["down 0 420 300", "move 0 350 300", "move 0 250 300", "move 0 150 300", "move 0 60 300",
         "up 0 60 300", "wait 1.5"]
PLAYERS = {
    # by level: frames from a grid's coming to rest to the first tap, frames from one tap (of all
    # the fingers landing together) to the next, a mistake every n lids or badges
    7: {"expert": {"react": 4, "gap": 10, "mistake": 0, "fingers": 1},
        "good": {"react": 8, "gap": 15, "mistake": 0, "fingers": 1},
        "newcomer": {"react": 40, "gap": 30, "mistake": 5, "fingers": 1}},
    8: {"expert": {"react": 4, "gap": 14, "mistake": 0, "fingers": 2},
        "good": {"react": 8, "gap": 20, "mistake": 0, "fingers": 2},
        "newcomer": {"react": 40, "gap": 30, "mistake": 5, "fingers": 1}},
}


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


SIZE = "480x854"


def run(game, lines, work):
    path = os.path.join(work, "play.script")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    data = tempfile.mkdtemp(dir=work)
    subprocess.run([game, "--headless", "--size", SIZE, "--data-dir", data, "--import-dir", work, "--script", path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def node_at(tree, frame, tag):
    for node in nodes(tree):
        if node.get("frame") == frame and (tag < 0 or node.get("tag") == tag):
            return node["world"]
    sys.exit(f"no {frame} on the screen")


def road(game, level, work):
    """Script lines that tap from the main menu to the level, found screen by screen."""
    lines = ["wait 0.5"]
    for step in ROAD:
        if step == "swipe":
            lines += SWIPE
            continue
        frame, tag = step
        run(game, lines + [f"dump tree {work}/road.json"], work)
        with open(f"{work}/road.json") as dump:
            x, y = node_at(json.load(dump), frame.format(level=level), tag)
        lines += [f"tap {x} {y}", "wait 1"]
    return lines


def wave_layer(tree):
    for node in nodes(tree):
        if node.get("tag") == WAVE_TAG and node.get("class") == "stage::Layer":
            return node
    return None


def ticks_left(tree):
    for node in nodes(tree):
        if node.get("tag") == TIME_TAG and "text" in node:
            seconds, sixtieths = node["text"].split(":")
            return int(seconds) * 60 + int(sixtieths)
    return 0


def pieces(layer):
    """The tagged pieces of the grid's batch, by tag: lids or badges."""
    for child in layer.get("children", []):
        if child.get("class") == "stage::SpriteBatch":
            found = {n["tag"]: n for n in child.get("children", []) if n.get("tag", -1) >= 0}
            return [found[k] for k in sorted(found)]
    return []


def next_grid(game, lines, work, upto=240):
    """Frames after `lines` until the next grid has come to rest, and that frame's dump."""
    probe = lines + [f"frames 1\ndump tree {work}/p{k}.json" for k in range(1, upto)]
    run(game, probe, work)
    arrived = False
    for k in range(1, upto):
        with open(f"{work}/p{k}.json") as dump:
            tree = json.load(dump)
        layer = wave_layer(tree)
        if not layer or any(n.get("frame") == "game2_onesecond.png" for n in nodes(layer)):
            continue
        arrived = arrived or layer["pos"][0] > 0
        if arrived and layer["pos"][0] == 0:
            return k, tree
    return None, None


def lid_taps(grid, player, count):
    """Level 7: every askew lid once; a mistake taps a straight lid twice (askew, then back)."""
    taps = []
    straight = [n["pos"] for n in grid if n["rotation"] == 0]
    for lid in grid:
        if lid["rotation"] != 0:
            count += 1
            if player["mistake"] and count % player["mistake"] == 0 and straight:
                taps += [straight[0], straight[0]]
            taps.append(lid["pos"])
    return taps, count


def badge_taps(grid, player, count):
    """Level 8: each badge until it is full; a mistake taps a full badge: it empties, three more."""
    taps = []
    for i, badge in enumerate(grid):
        missing = 3 - len(badge.get("children", []))
        taps += [badge["pos"]] * missing
        count += 1
        # not on the last badge: the grid would be done before the mistake
        if player["mistake"] and count % player["mistake"] == 0 and i + 1 < len(grid):
            taps += [badge["pos"]] * 4
    return taps, count


def play(game, level, player, shots, work):
    lines = road(game, level, work)
    plan = lid_taps if level == 7 else badge_taps
    count, grids = 0, 0
    while True:
        k, tree = next_grid(game, lines, work)
        if tree is None:
            break
        lines.append(f"frames {k}")
        left = ticks_left(tree) - 2
        if shots and grids in (0, 2, 5, 6):
            lines.append(f"shot {shots}/l{level}_grid{grids}.png")
        grids += 1
        taps, count = plan(pieces(wave_layer(tree)), player, count)
        lines.append(f"frames {player['react']}")
        left -= player["react"]
        fingers = player["fingers"]
        for at in range(0, len(taps), fingers):
            if left < player["gap"]:
                break
            event = " ".join(f"{i} {x} {y}" for i, (x, y) in enumerate(taps[at:at + fingers]))
            lines += [f"down {event}", f"up {event}", f"frames {player['gap'] - 2}"]
            left -= player["gap"]
        if left < player["gap"]:
            break
        if shots and grids == 1:
            lines += ["frames 10", f"shot {shots}/l{level}_rising.png"]
    lines += ["wait 3"]
    if shots:
        lines.append(f"shot {shots}/l{level}_offer.png")
    lines.append(f"dump tree {work}/end.json")
    run(game, lines, work)
    with open(f"{work}/end.json") as dump:
        close = node_at(json.load(dump), "overclose.png", -1)
    lines += [f"tap {close[0]} {close[1]}", "wait 6", f"dump store {work}/store.json"]
    if shots:
        lines.append(f"shot {shots}/l{level}_results.png")
    run(game, lines, work)
    with open(f"{work}/end.json") as dump:
        score = next((n["text"] for n in nodes(json.load(dump)) if n.get("tag") == SCORE_TAG), "?")
    with open(f"{work}/store.json") as dump:
        store = json.load(dump)
    slot = lambda n: store.get(f"MyGame{n}", {}).get("value", "0")
    # Class c keeps its best stars in slot c - 1, its best score in 26 + c and its crown in 65 + c.
    print(f"level {level}, {grids} grids reached, score {score} (best {slot(26 + level)}), best stars {slot(level - 1)}, "
          f"crown {slot(65 + level)}")


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in ("7", "8") or sys.argv[3] not in PLAYERS[7]:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else ""
    global SIZE
    SIZE = sys.argv[5] if len(sys.argv) > 5 else SIZE
    with tempfile.TemporaryDirectory() as work:
        # Levels 7 and 8 open with the eighth unlock: hand the game a data file that says so.
        with open(os.path.join(work, "gameUpdate.xml"), "w") as data:
            data.write("<root><MyGame18>OA==</MyGame18></root>")
        level = int(sys.argv[2])
        play(game, level, PLAYERS[level][sys.argv[3]], shots, work)


if __name__ == "__main__":
    main()
