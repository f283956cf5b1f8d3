#!/usr/bin/env python3
"""Plays level 13 (bubble popping) or 14 (app badges) headless from the main menu as a player would.

Usage: [TIDY_SIZE=WxH] tests/scripts/course3_taps.py GAME_BINARY LEVEL PLAYER [SHOT_DIR]
       LEVEL 13 or 14; PLAYER first (a first-timer), good, or crown (near-perfect)

A script cannot read the game, but a headless run is exact: the virtual clock steps 1/60 s a frame
and the random draws repeat. So the player looks before each wave: the script so far runs with a
tree dump at its end, the wave on screen is read from the dump, and the taps for that wave are
added at the player's pace. When the clock is out, the continue offer is closed and the results
recorded; the script prints the score and the best stars and crown the store holds. Screenshots of
the play, the offer and the results go to SHOT_DIR when it is given.

Players (taps a second with one finger, what they get wrong, how long they look at a new wave):
  first   2.5 taps/s, a tap in five lands on the bubble it just burst or one past a badge's zero,
          0.8 s to take in each new wave
  good    5 taps/s, no mistakes, 0.3 s per wave
  crown   6.5 taps/s (level 14: two fingers together, 4 events a second), 0.15 s per wave
"""
import json
import os
import subprocess
import sys
import tempfile

TIME_TAG, SCORE_TAG, WAVE_TAG = 20, 234, 23
BUBBLE_BATCH = 10086
ICON_TAGS, LABEL_TAGS = (10, 11, 12, 13), (77, 88, 99, 100)
SIZE = os.environ.get("TIDY_SIZE", "480x854")  # window pixels; the design is 480 wide
SLOTS = {13: (12, 39, 78), 14: (13, 40, 79)}  # best stars, best score, crown of the class
PLAYERS = {
    "first": {"period": 24, "look": 48, "slip": 5},
    "good": {"period": 12, "look": 18, "slip": 0},
    "crown": {"period": 9, "look": 9, "slip": 0},
}


def visible_frame(tree, frame):
    """The on-screen centre of a visible node showing `frame`, or None."""
    found = [tuple(n["world"]) for n in nodes(tree)
             if n.get("frame") == frame and n.get("visible") and 0 <= n["world"][0] <= 480]
    return found[0] if found else None


def prefix(game, level, work):
    """From the main menu to the level's go sign: the play button, two swipes on to course 3, the
    level's picture and the intro's play button, each found where this screen shows it."""
    width, height = (int(v) for v in SIZE.split("x"))
    mid = 480 * height / width / 2
    lines = ["wait 0.5"]
    for frame, wait in (("play.png", "1"), (f"levelimage{level}.png", "1.5"), ("play.png", "1.75")):
        if frame.startswith("levelimage"):
            for _ in range(2):
                lines += [f"down 0 420 {mid:.1f}", f"move 0 300 {mid:.1f}", f"move 0 150 {mid:.1f}",
                          f"up 0 60 {mid:.1f}", "wait 1"]
        at = visible_frame(look(game, lines, work), frame)
        if not at:
            sys.exit(f"no {frame} on screen on the way to level {level}")
        lines += [f"tap {at[0]:.1f} {at[1]:.1f}", f"wait {wait}"]
    return lines


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def run(game, lines, work):
    path = os.path.join(work, "play.script")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    data = os.path.join(work, "saves")
    subprocess.run(["rm", "-rf", data], check=True)
    os.makedirs(data)
    subprocess.run([game, "--headless", "--size", SIZE, "--data-dir", data, "--import-dir", work,
                    "--script", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def look(game, lines, work):
    """The tree at the end of the script so far."""
    run(game, lines + [f"dump tree {work}/now.json"], work)
    with open(f"{work}/now.json") as dump:
        return json.load(dump)


def ticks_left(tree):
    for n in nodes(tree):
        if n.get("tag") == TIME_TAG and "text" in n:
            seconds, sixtieths = n["text"].split(":")
            return int(seconds) * 60 + int(sixtieths)
    return 0


def wave_layer(tree):
    for n in nodes(tree):
        if n.get("tag") == WAVE_TAG and n.get("class", "").endswith("Layer"):
            return n
    return None


def bubble_taps(tree, player):
    """Where to tap, in order, to clear the grid on screen: each bubble as often as it has layers."""
    layer = wave_layer(tree)
    if not layer or layer["scale"][0] == 0:
        return []
    taps = []
    for batch in layer["children"]:
        if batch.get("tag") != BUBBLE_BATCH:
            continue
        bubbles = [b for b in batch["children"] if b.get("tag", -1) >= 0 and b.get("visible")
                   and b.get("frame", "").startswith("Bubble") and b["frame"] != "Bubble_broken.png"]
        for b in sorted(bubbles, key=lambda b: b["tag"]):
            layers = int(b["frame"][6])
            taps += [[tuple(b["world"])]] * layers
            if player["slip"] and b["tag"] % player["slip"] == 2:
                taps.append([tuple(b["world"])])  # one tap more on the burst bubble's place
    return taps


def badge_taps(tree, player, fingers):
    """Taps to bring every badge on screen to zero; a slip taps a cleared icon once more."""
    layer = wave_layer(tree)
    if not layer or layer["pos"][0] != 0:
        return []
    counts = {n["tag"]: int(n["text"]) for n in layer["children"] if n.get("tag") in LABEL_TAGS and "text" in n}
    places = {}
    for n in nodes(layer):
        if n.get("tag") in ICON_TAGS and n.get("frame", "").startswith("tubiao"):
            places[n["tag"]] = tuple(n["world"])
    queues = []
    for k, (icon, label) in enumerate(zip(ICON_TAGS, LABEL_TAGS)):
        if icon not in places or label not in counts:
            continue
        extra = 1 if player["slip"] and (counts[label] + k) % player["slip"] == 0 else 0
        queues.append([places[icon]] * (counts[label] + extra))
    taps = []
    if fingers == 1:
        for q in queues:
            taps += [[p] for p in q]
        return taps
    # Two hands: the icons split in two columns of work, one finger each, landing together.
    left = [p for q in queues[0::2] for p in q]
    right = [p for q in queues[1::2] for p in q]
    while left or right:
        taps.append([q.pop(0) for q in (left, right) if q])
    return taps


def tap_lines(fingers):
    points = " ".join(f"{i} {x:.1f} {y:.1f}" for i, (x, y) in enumerate(fingers))
    return [f"down {points}", "frames 2", f"up {points}"]


def play(game, level, name, work, shots):
    player = PLAYERS[name]
    fingers = 2 if level == 14 and name == "crown" else 1
    period = 15 if fingers == 2 else player["period"]
    lines = prefix(game, level, work)
    shot_at = {1, 4, 6, 7, 9}
    waves, scale, hurried = 0, None, False
    while True:
        tree = look(game, lines, work)
        left = ticks_left(tree)
        if left <= period:
            break
        # A grid that is still growing (or icons still sliding) is not where it will be.
        layer = wave_layer(tree)
        now = layer and (layer["scale"][0], layer["pos"][0])
        settled, scale = now == scale, now
        taps = settled and (bubble_taps(tree, player) if level == 13 else badge_taps(tree, player, fingers))
        if not taps:
            lines.append("frames 4")
            continue
        waves += 1
        if shots and waves in shot_at:
            lines.append(f"shot {shots}/wave{waves}.png")
        lines.append(f"frames {player['look']}")
        budget = left - player["look"] - 4
        for i, t in enumerate(taps):
            if budget < period:
                break
            if shots and waves == 2 and i == len(taps) // 2:
                lines.append(f"shot {shots}/midwave.png")
            if shots and budget < 240 and not hurried:
                hurried = True  # the last seconds, with the hurry-up hint where the level has one
                lines.append(f"shot {shots}/hurry.png")
            lines += tap_lines(t) + [f"frames {period - 4}"]
            budget -= period
        if shots and waves == 1:
            lines += ["frames 3", f"shot {shots}/cleared.png"]
        # The cleared wave's pause before the next one can be read: the bubbles' sign and growth,
        # the icons' verdict, second and slide.
        lines.append(f"frames {36 if level == 13 else 64}")
    lines += [f"frames {left + 150}"]
    lines += [f"shot {shots}/offer.png"] if shots else []
    close = visible_frame(look(game, lines, work), "overclose.png") or (442, 602)
    lines += [f"tap {close[0]:.1f} {close[1]:.1f}", "wait 4", f"dump store {work}/store.json", f"dump tree {work}/end.json"]
    lines += [f"shot {shots}/results.png"] if shots else []
    run(game, lines, work)
    with open(f"{work}/store.json") as dump:
        store = json.load(dump)
    slot = lambda n: store.get(f"MyGame{n}", {}).get("value", "0")
    stars, best, crown = (slot(n) for n in SLOTS[level])
    print(f"level {level}, {name} player: {waves} waves, best score {best}, stars {stars}, crown {crown}")


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in PLAYERS or sys.argv[2] not in ("13", "14"):
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else ""
    if shots:
        os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        # Course 3 opens with level 14 unlocked: hand the game a data file that says so.
        with open(os.path.join(work, "gameUpdate.xml"), "w") as data:
            data.write("<root><MyGame18>MTQ=</MyGame18></root>")
        play(game, int(sys.argv[2]), sys.argv[3], work, shots)


if __name__ == "__main__":
    main()
