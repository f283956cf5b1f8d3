#!/usr/bin/env python3
"""Plays level 15 (stair climbing) or 16 (ascending numbers) headless from the main menu.

Usage: tests/scripts/stairs_and_numbers.py GAME_BINARY 15|16 [good|newcomer|crown] [SHOT_DIR] [--size WxH]

A script cannot read the game, but a headless run is exact: the virtual clock steps 1/60 s a
frame and the random draws repeat. So the play is built one wave at a time: a run of the script so
far ends with a dump of the scene, which shows the staircase (its steps) or the number buttons
(their numbers and where they are); the presses or taps for that wave go in at the player's pace,
and the script runs again for the next wave, until the clock runs out. Then the continue offer is
closed and the score, the stars and the crown the results recorded are printed.

The players: "good" steps five and a half times a second and reads a number in half a second,
without a slip; "newcomer" steps under three times a second, takes one step too many on every
third staircase, needs a second a number and taps a wrong one now and then; "crown" is quick and
flawless. Screenshots of the prompt, of a few waves as they start, go on and end, of the continue offer
and of the results go to SHOT_DIR when it is given.
"""
import json
import os
import subprocess
import sys
import tempfile

CLASS_SLOTS = {15: (14, 41, 80), 16: (15, 42, 81)}  # best stars, best score, crown
LEFT, RIGHT = (120, 57), (360, 57)  # the foot buttons' centres
SHOT_WAVES = (0, 2, 3, 5, 9, 13)
TIME_TAG, SCORE_TAG, WAVE_TAG, BOY_TAG = 20, 234, 23, 1086
PACE = {  # level 15: frames between presses, frames to take in a staircase; level 16: per number
    15: {"good": (11, 18), "newcomer": (22, 40), "crown": (8, 10)},
    16: {"good": (30, 36), "newcomer": (60, 70), "crown": (24, 28)},
}


def tap_on(game, lines, work, size, frame):
    """The script so far and a tap on the first node showing `frame`, found where it is drawn."""
    node = next((n for n in look(game, lines, work, size) if n.get("frame") == frame), None)
    if node is None:
        sys.exit(f"no {frame} on screen")
    x, y = node["world"]
    return lines + [f"tap {x} {y}"]


def prefix(game, level, work, size):
    # Main menu, play; two swipes to the third course; the level's picture; the intro's play.
    lines = tap_on(game, ["wait 2"], work, size, "play.png") + ["wait 1.5"]
    for _ in range(2):
        lines += ["down 0 400 400", "move 0 300 400", "move 0 200 400", "up 0 200 400", "wait 1"]
    lines = tap_on(game, lines, work, size, f"levelimage{level}.png") + ["wait 1.5"]
    lines = tap_on(game, lines, work, size, "play.png") + ["frames 1"]
    if level == 15:
        lines += ["wait 2.1", "# shot prompt", "tap 240 300"]  # the first-play prompt
    return lines + ["frames 104"]  # ready, go


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def run(game, lines, work, size):
    path = os.path.join(work, "play.script")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    data = tempfile.mkdtemp(dir=work)
    subprocess.run([game, "--headless", "--size", size, "--data-dir", data, "--import-dir", work,
                    "--script", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def look(game, lines, work, size):
    run(game, lines + [f"dump tree {work}/now.json"], work, size)
    with open(f"{work}/now.json") as dump:
        return list(nodes(json.load(dump)))


def seconds_left(tree):
    text = next((n.get("text", "") for n in tree if n.get("tag") == TIME_TAG and "text" in n), "00:00")
    whole, sixtieths = text.split(":")
    return int(whole) + int(sixtieths) / 60


def stair_wave(tree, style, wave):
    """The presses for the staircase on screen: (lines, frames they take)."""
    steps = sum(1 for n in tree if n.get("frame") in ("floor_short.png", "floor_long.png"))
    gap, react = PACE[15][style]
    presses = steps + (1 if style == "newcomer" and wave % 3 == 2 else 0)
    lines = ["# shot start", f"frames {react}"]
    bump = presses > steps
    for i in range(presses):
        x, y = LEFT if i % 2 == 0 else RIGHT
        lines += [f"down 0 {x} {y}", f"up 0 {x} {y}"]
        lines += ["# shot end"] if bump and i == presses - 1 else []
        lines.append(f"frames {gap - 2}")
        lines += ["# shot climbing"] if i == presses // 2 else []
    # The door opens half a second after the last step and the second rises for 0.8 s; a bump
    # waits half a second.
    after = 30 if bump else 80
    lines += [f"frames {33 - gap}"] if bump else [f"frames {32 - gap}", "# shot end", "frames 51"]
    return lines, react + presses * gap + after


def number_wave(tree, style, wave):
    buttons = []
    for n in tree:
        if n.get("frame") == "numButton.png":
            label = next((c.get("text") for c in n["children"] if "text" in c), None)
            if label is not None:
                buttons.append((int(label), n["world"]))
    buttons.sort()
    gap, first = PACE[16][style]
    lines, frames = [], 0
    for i, (_, (x, y)) in enumerate(buttons):
        if style == "newcomer" and wave % 4 == 3 and i == 1:
            x, y = buttons[-1][1]  # reaches for the wrong number: the set is laid out again
            lines += [f"frames {gap - 2}", f"tap {x} {y}", "frames 2", "# shot wrong", "frames 12"]
            return lines, frames + gap + 14
        wait = first if i == 0 else gap
        lines += [f"frames {wait - 2}", f"tap {x} {y}"]
        frames += wait
        if i == 0:
            lines.append("# shot right")
    # The last button fades for 0.2 s before the next set.
    lines += ["frames 4", "# shot end", "frames 12", "# shot plus"]
    return lines, frames + 16


def play(game, level, style, shots, size, work):
    lines = prefix(game, level, work, size)
    if shots:
        lines = [f"shot {shots}/level{level}_{m[7:]}.png" if m.startswith("# shot") else m for m in lines]
    wave = 0
    while True:
        tree = look(game, lines, work, size)
        left = seconds_left(tree)
        make = stair_wave if level == 15 else number_wave
        more, frames = make(tree, style, wave)
        if frames / 60 > left + 0.5 or left <= 0:
            break
        if shots and wave in SHOT_WAVES:
            more = [f"shot {shots}/level{level}_{style}_wave{wave}_{m[7:]}.png" if m.startswith("# shot") else m
                    for m in more]
        lines += more
        wave += 1
    lines += [f"wait {left + 1:.2f}", f"dump tree {work}/end.json", "wait 1.5"]
    lines += [f"shot {shots}/level{level}_{style}_offer.png"] if shots else []
    lines = tap_on(game, lines, work, size, "overclose.png")
    lines += ["wait 6", f"dump store {work}/store.json"]
    lines += [f"shot {shots}/level{level}_{style}_results.png"] if shots else []
    run(game, lines, work, size)
    return wave


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--size")]
    size = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--size=")), "480x854")
    if len(args) < 2 or int(args[1]) not in CLASS_SLOTS:
        sys.exit(__doc__)
    game, level = os.path.abspath(args[0]), int(args[1])
    style = args[2] if len(args) > 2 else "good"
    shots = os.path.abspath(args[3]) if len(args) > 3 and args[3] else ""
    with tempfile.TemporaryDirectory() as work:
        # The third course's levels open with unlock 16: a data file from an earlier install says so.
        with open(os.path.join(work, "gameUpdate.xml"), "w") as data:
            data.write("<root><MyGame18>MTY=</MyGame18></root>")
        waves = play(game, level, style, shots, size, work)
        with open(f"{work}/end.json") as dump:
            score = next((n.get("text") for n in nodes(json.load(dump)) if n.get("tag") == SCORE_TAG), "?")
        with open(f"{work}/store.json") as dump:
            store = json.load(dump)
        stars, best, crown = (store.get(f"MyGame{s}", {}).get("value", "0") for s in CLASS_SLOTS[level])
        print(f"level {level}, {style}: {waves} waves, score {score}, best stars {stars}, "
              f"best score {best}, crown {crown}")


if __name__ == "__main__":
    main()
