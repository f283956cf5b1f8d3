"""Players for the six levels of the first course, each as a first-timer, a good player or a
near-perfect one (the crown). Each player takes a Session (course_session.py) whose script ends
with the tap on the level intro's play button, and appends the play until the level's clock has
run out; the continue offer and the results are the caller's.

The three players are the same people on every level (frames are sixtieths of a second):
  first  reacts in 0.5 to 0.8 s, taps about 2.5 times a second, slips now and then
  good   reacts in 0.25 to 0.3 s, taps about 4 to 5 times a second, no slips
  crown  reacts in 0.15 s, taps about 6 to 7 times a second, no slips
Each player reads what the game shows (the dumped scene) before it answers, so the plays follow
the waves the game deals.
"""
import json
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course_session import nodes, ticks_left  # noqa: E402
import balance_walk  # noqa: E402


def find_tag(tree, tag, frame_prefix=""):
    return next((n for n in nodes(tree) if n.get("tag") == tag and n.get("frame", "").startswith(frame_prefix)), None)


def started(tree):
    """The clock runs (the go sign has gone): the time label shows less than the level's time."""
    label = next((n.get("text") for n in nodes(tree) if n.get("tag") == 20 and "text" in n), "00:00")
    return label not in ("00:00",) and not any(n.get("frame") == "go.png" for n in nodes(tree))


def over(tree):
    """The clock has run out: the time-out sign or the continue offer is up."""
    return any(n.get("frame") in ("timeout.png", "FuHuoTanKuang.png") for n in nodes(tree))


def tap(s, at):
    s.touch(at)


def trace(s, count, pick):
    """`pick(tree)` after each of the next `count` frames (one run, the script unchanged)."""
    extra = []
    for k in range(count):
        extra += ["frames 1", f"dump tree {s.work}/t{k}.json"]
    shutil.rmtree(s.run(extra))
    found = []
    for k in range(count):
        with open(f"{s.work}/t{k}.json") as f:
            found.append(pick(json.load(f)))
    return found


# Level 1, hand washing: tap the panel under the running tap; after a jump the player keeps
# tapping the old panel until the reaction has come.
WASH = {"first": (24, 36), "good": (12, 15), "crown": (9, 9)}  # frames per tap, reaction


def play_level1(s, profile):
    period, react = WASH[profile]
    s.lines.append("wait 2.2")  # the first-play prompt may be dismissed after two seconds
    s.tap_at((240, s.height * 0.7), 0.1)
    s.wait_until(started, what="level 1's go")
    water = trace(s, 40 * 60, lambda t: (find_tag(t, 1086) or {"world": (0, 0)})["world"][0] if ticks_left(t) > 0 else None)
    frame = 0
    while frame + period < len(water) and water[frame + period] is not None:
        seen = water[max(0, frame - react)]
        tap(s, (seen, s.height * 0.3))
        s.frames(period - 2)
        frame += period
    s.frames(len(water) - frame)


# Level 2, headphone sorting: the right button for the front piece; a slip presses the other one
# and waits out the second it blocks.
SORT = {"first": (36, 6), "good": (20, 0), "crown": (15, 0)}  # frames per piece, slip every n


def play_level2(s, profile):
    period, slip = SORT[profile]
    tree = s.wait_until(lambda t: started(t) and find_tag(t, 1, "headset"), what="the headphone column")
    left, right = find_tag(tree, 3000)["world"], find_tag(tree, 3001)["world"]
    batch = next(n for n in nodes(tree) if n.get("tag") == 10086 and n.get("class", "").endswith("SpriteBatch"))
    pieces = sorted((n["tag"], n["frame"]) for n in batch["children"] if n.get("frame", "").startswith("headset")
                    and 1 <= n.get("tag", 0) <= 300)
    budget = ticks_left(tree)
    s.frames(period // 2)
    budget -= period // 2
    for k, (_, frame) in enumerate(pieces, 1):
        side = right if frame[-5] == "R" else left
        if slip and k % slip == 0:
            tap(s, left if side == right else right)
            s.frames(64)
            budget -= 66
        if budget < period:
            break
        tap(s, side)
        s.frames(period - 2)
        budget -= period
    s.frames(max(budget, 0) + 30)


# Level 3, balance walk: the good player is balance_walk.py's, which follows the lean as the game
# computes it (in single precision) and nudges against it past two degrees. The first-timer lets
# the walker tip further and nudges late, so it falls now and then; after a fall the walk is looked
# at again, for the new start tips either way.
BALANCE = {"first": (10.0, 16), "crown": (2.0, 0)}  # degrees let go, reaction frames


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def walk_start(s):
    """Frames until the walker stands, and its first lean; None when the clock has run out."""
    picks = trace(s, 240, lambda t: (ticks_left(t), next((n["rotation"] for n in nodes(t) if n.get("tag") == 10086
                                                          and "person" in n.get("frame", "")), None)))
    for k, (left, rotation) in enumerate(picks):
        if left <= 0:
            return None, None, 0
        if rotation is not None:
            return k + 1, rotation, left
    return None, None, 0


def walk(s, start, rotation, left, limit, react):
    """Appends the walk from its start until a fall or the time-out; True when it fell."""
    dt = f32(1.0 / 60)
    angle, speed = f32(rotation), f32((1.0 if rotation > 0 else -1.0) * 1.5)
    s.frames(start)
    due = None  # (frame, nudge) of the press the player has decided on
    frame = 0

    def step(nudge):
        nonlocal angle, speed
        speed = f32(f32(speed + nudge) + (1.5 if angle > 0 else -1.5))
        angle = f32(angle + f32(dt * speed))

    while frame < left + 30:
        if due is None:
            if (angle > limit and speed > 0) or speed > 60:
                due = (frame + react, -50)
            elif (angle < -limit and speed < 0) or speed < -60:
                due = (frame + react, 50)
        if due and due[0] <= frame:
            x = 64 if due[1] < 0 else 416
            s.lines += [f"down 0 {x} 64", f"up 0 {x} 64"]
            step(due[1])
            step(0)
            frame, due = frame + 2, None
        else:
            s.frames(1)
            step(0)
            frame += 1
        if abs(angle) >= 45:
            return True
    return False


def play_level3(s, profile):
    s.lines.append("wait 1")
    if profile == "good":
        start, rotation, _ = walk_start(s)
        s.lines += [f"frames {start}"] + balance_walk.play_script(start, rotation, "")[1:]
    else:
        limit, react = BALANCE[profile]
        while True:
            start, rotation, left = walk_start(s)
            if start is None or not walk(s, start, rotation, left, limit, react):
                break
            s.frames(150)  # the fall takes three seconds; look again just before it ends
    s.lines.append("wait 1.5")


# Level 4, pencil trimming: once the pencils stand, trim every pencil down to the shortest. A slip
# trims one pencil a segment too far and the other two after it; the verdict and the next set are
# waited for by looking.
PENCIL = {"first": (48, 24, 3), "good": (18, 12, 0), "crown": (9, 8, 0)}  # look, frames per press, slip every n


def pencil_lengths(tree):
    """The three pencils' lengths once all three stand still at their places, else None."""
    lengths = []
    for tag in (23, 24, 25):
        layer = next((n for n in nodes(tree) if n.get("tag") == tag and n.get("class") == "stage::Layer"), None)
        if not layer or layer["pos"][1] != 0:
            return None
        batch = next((c for c in layer.get("children", []) if c.get("class") == "stage::SpriteBatch"), None)
        lengths.append(len([c for c in batch.get("children", []) if c.get("tag", -1) >= 1]) if batch else 0)
    return lengths


def play_level4(s, profile):
    look, period, slip = PENCIL[profile]
    buttons = None
    sets = 0
    while True:
        tree = s.wait_until(lambda t: over(t) or (started(t) and pencil_lengths(t) is not None), step=2,
                            what="a set of pencils")
        left = ticks_left(tree)
        if over(tree) or left <= look + period:
            break
        buttons = buttons or [find_tag(tree, tag)["world"] for tag in (11, 22, 33)]
        lengths = pencil_lengths(tree)
        sets += 1
        low = min(lengths)
        presses = [c for c, n in enumerate(lengths) for _ in range(n - low)]
        if slip and sets % slip == 0 and low >= 2:
            presses += [0, 1, 2]  # one too many on the first, then the others follow it down
        s.frames(look)
        left -= look
        for c in presses:
            if left < period:
                break
            tap(s, buttons[c])
            s.frames(period - 2)
            left -= period
        if left < period:
            break
        s.frames(40)  # the half second before a levelled set counts, then the verdict
    s.wait_until(over, step=10, what="the time-out")


# Level 5, brush count: read the asked count, brush it, confirm. A slip loses count on a long
# brushing (one stroke too many past ten).
BRUSH = {"first": (40, 20, 30, 3), "good": (15, 12, 10, 0), "crown": (9, 9, 6, 0)}  # look, per stroke, before confirm, slip every n


def brush_target(tree):
    label = find_tag(tree, 19)
    layer = next((n for n in nodes(tree) if n.get("tag") == 23 and n.get("class") == "stage::Layer"), None)
    if label and label.get("visible") and layer and layer["pos"][0] == 0:
        return int(label["text"])
    return None


def play_level5(s, profile):
    look, period, pause, slip = BRUSH[profile]
    brush = confirm = None
    waves = longs = 0
    while True:
        tree = s.wait_until(lambda t: over(t) or (started(t) and brush_target(t) is not None), step=2, what="a brush count")
        left = ticks_left(tree)
        target = brush_target(tree)
        if over(tree) or left <= look + period:
            break
        brush = brush or find_tag(tree, 1099)["world"]
        confirm = confirm or find_tag(tree, 109)["world"]
        waves += 1
        strokes = target
        if target >= 10:
            longs += 1
            strokes += 1 if slip and longs % slip == 0 else 0
        s.frames(look)
        left -= look
        for _ in range(strokes):
            if left < period:
                break
            tap(s, brush)
            s.frames(period - 2)
            left -= period
        if left < pause + 2:
            break
        s.frames(pause)
        tap(s, confirm)
        s.frames(34)  # the verdict's half second
    s.wait_until(over, step=10, what="the time-out")


# Level 6, phone charging: hold the charger when the phone has arrived and let go near the aim.
# A person lets go a frame or two off the moment they mean; the offsets cycle through a fixed list
# so the play repeats. The first-timer aims lower and is less steady; from the fifth phone the
# battery fills by two a frame, so the same unsteadiness costs twice the percent.
PHONE = {"first": (30, 94, (0, 3, -3, 1, -5, 4, 2, -2, 5, -1)),
         "good": (15, 96, (0, 1, -1, 0, 2, -1, 1, -2)),
         "crown": (9, 98, (0, 0, -1, 0, 1, 0))}  # reaction, aim, release offsets in frames


def phone_ready(tree):
    phone = find_tag(tree, 10)
    label = find_tag(tree, 8)
    return phone is not None and label is not None and abs(phone["world"][0] - 240) < 0.5 and not find_tag(tree, 22)


def play_level6(s, profile):
    react, aim, offsets = PHONE[profile]
    phones = 0
    while True:
        tree = s.wait_until(lambda t: over(t) or (started(t) and phone_ready(t)), step=2, what="a phone")
        left = ticks_left(tree)
        if over(tree) or left <= react + 10:
            break
        s.frames(react)
        at = (240, s.height / 2 - 40)
        s.lines.append(f"down 0 {at[0]} {at[1]:.1f}")
        charges = trace(s, 120, lambda t: int(find_tag(t, 8)["text"]) if find_tag(t, 8) else 999)
        reach = next((k for k, c in enumerate(charges) if c >= aim), len(charges) - 1)
        hold = max(1, reach + offsets[phones % len(offsets)])
        phones += 1
        s.lines += [f"frames {hold}", f"up 0 {at[0]} {at[1]:.1f}", "frames 20"]
    s.wait_until(over, step=10, what="the time-out")


PLAYERS = {1: play_level1, 2: play_level2, 3: play_level3, 4: play_level4, 5: play_level5, 6: play_level6}
