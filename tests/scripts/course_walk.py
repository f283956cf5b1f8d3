#!/usr/bin/env python3
"""Plays the three courses headless from the main menu of a fresh installation, every level in
order to five stars, and checks what the game records and shows on the way.

Usage: tests/scripts/course_walk.py GAME [--courses 1,2,3] [--player good] [--size 480x854]
       tests/scripts/course_walk.py GAME --measure LEVEL[,LEVEL...] [--player first|good|crown]

Walk (the default): for each level the game starts at the main menu on the data folder the level
before left (a player who closes the app between levels), whose star and crown totals are checked;
its play button, the swipes to the level's course and the level's picture lead to the intro, whose
play button starts the level. The player of course_players.py plays it, the continue offer is
closed, and on the results layer the stars and crown shown are compared with the store; then the
next button (through the rating prompt and the two-player notice when they come) leads to the
course pager, where the page shown, the level's stars and crown on its map, the course totals
("N / 30", "N / 60", "N / 90") and the unlock of the next level are checked. After level 18 the
pager must show the closing page, and the main menu 90 stars and the crowns earned. A course
other than the first is started on a data file that opens it, as an earlier installation would.
Exit status 1 with a line per failed check.

Measure: plays each LEVEL once from the map (its data file opens it) and prints the score, the
stars and the crown of the play.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course_session import Session, first_data, label_text, nodes, shown  # noqa: E402
from course_players import PLAYERS  # noqa: E402

CLASS = {1: 1, 2: 3, 3: 4, 4: 5, 5: 6, 6: 2}  # the class that plays a level of course 1


def klass(level):
    return CLASS.get(level, level)


def slot(store, n):
    return int(store.get(f"MyGame{n}", {}).get("value", "0"))


def open_level(s, level):
    """Main menu -> pager -> the level's course -> its picture -> the intro's play button."""
    s.lines = ["wait 0.5"]
    menu = s.look()
    s.tap_shown("play.png", tree=menu)
    for _ in range((level - 1) // 6):
        s.swipe_left()
    lock = 1000 + level - 1
    s.wait_until(lambda t: not any(n.get("tag") == lock and n.get("frame") == "boxlock.png" for n in nodes(t)),
                 step=10, what=f"level {level} open on its map")
    s.tap_shown(f"levelimage{klass(level)}.png")
    s.tap_shown("play.png", then=0)
    return menu


def results(s):
    """Closes the continue offer, waits for the results' buttons; returns the results tree."""
    def up(t):
        layer = next((n for n in nodes(t) if n.get("class") == "GameLayer"), None)
        buttons = layer and next((n for n in nodes(layer) if n.get("tag") == 119 and n.get("visible")), None)
        return buttons is not None and buttons["pos"] == [0, 0]

    def offer(t):  # the offer takes its close button once the time-out sign has gone
        return shown(t, "overclose.png") and not shown(t, "timeout.png")

    tree = s.wait_until(lambda t: any(n.get("class") == "GameLayer" for n in nodes(t)) or offer(t), step=10,
                        what="the continue offer")
    if not any(n.get("class") == "GameLayer" for n in nodes(tree)):
        s.tap_shown("overclose.png", then=2, tree=tree)
    tree = s.wait_until(up, step=15, limit=900, what="the results' buttons")
    s.lines.append("wait 0.6")
    return s.look()


def shown_icons(tree):
    layer = next(n for n in nodes(tree) if n.get("class") == "GameLayer")
    frames = [n.get("frame", "") for n in nodes(layer)]
    return sum(f.startswith("XingXingTuBiao_") for f in frames), "HuanggGuanTuBiao.png" in frames


def leave_results(s, tree):
    """The two-player notice closed if it came, then the next button, then the rating prompt."""
    notice = next((n for n in nodes(tree) if n.get("tag") == 99 and n.get("class") == "stage::ColorLayer"), None)
    if notice:
        s.tap_shown("overclose.png", then=0.5, tree=notice)
    now = s.look()
    go_on = [f for f in ("TiaoZhanXiaYiGuan.png", "KaiQiXinGuanQia.png") if shown(now, f)]
    if not go_on:
        sys.exit("the results offer no way to the next level")
    s.tap_shown(go_on[0], then=1, tree=now)
    prompt = next((n for n in nodes(s.look()) if n.get("tag") == 10055), None)
    if prompt:
        s.tap_shown("close.png", then=1, tree=prompt)
    s.lines.append("wait 2.5")  # the next level's lock box drops after a second on its map


class Checks:
    def __init__(self):
        self.failed = []

    def expect(self, what, got, want):
        if got != want:
            self.failed.append(f"{what}: {got!r}, expected {want!r}")
            print(f"  FAIL {what}: {got!r}, expected {want!r}")


def menu_totals(tree):
    def total(frame):
        panel = next(n for n in nodes(tree) if n.get("frame") == frame)
        return [c["text"] for c in panel["children"] if "text" in c]
    return total("allstarNum.png"), total("alldiademaNum.png")


def map_state(tree, level):
    """Stars, crown and the course totals the pager shows for the level's course."""
    course = (level - 1) // 6
    page = next(n for n in nodes(tree) if n.get("class") == f"ScorllMainLayer0{course + 1}")
    picture = next(n for n in nodes(page) if n.get("frame") == f"levelimage{klass(level)}.png")
    x, y = picture["world"]
    stars = sum(1 for n in nodes(page) if n.get("frame") == "boxstart.png" and abs(n["world"][1] - y + 70) < 40
                and -70 <= n["world"][0] - x <= 70)
    crowns = [n for n in nodes(page) if n.get("frame", "").startswith("diadema_") and abs(n["world"][1] - y - 70) < 5
              and 0 < (n["world"][0] - x) < 120]
    totals = [[c["text"] for c in n["children"] if "text" in c] for n in page["children"]
              if n.get("frame") in ("XingXing.png", "HuangGuan.png")]
    return stars, crowns[0]["frame"] == "diadema_L.png" if crowns else None, totals


def walk_level(s, level, profile, checks, earned):
    c = klass(level)
    menu = open_level(s, level)
    checks.expect(f"main menu totals before level {level}", menu_totals(menu),
                  ([str(sum(earned["stars"].values())), "90"], [str(sum(earned["crowns"].values())), "18"]))
    PLAYERS[level](s, profile)
    tree = results(s)
    score = label_text(tree, 234)
    stars, crown = shown_icons(tree)
    checks.expect(f"level {level} stars", stars, 5)
    leave_results(s, tree)
    found, data = s.dumps(["tree", "store", "model"])
    s.checkpoint = data
    store, pager = found["store"], found["tree"]
    earned["stars"][level], earned["crowns"][level] = stars, int(crown)
    print(f"level {level}: score {score}, {stars} stars{', crown' if crown else ''} ({s.runs} runs)", flush=True)
    checks.expect(f"level {level} stars kept", slot(store, c - 1), stars)
    checks.expect(f"level {level} crown kept", slot(store, 65 + c), int(crown))
    checks.expect(f"crowns kept after level {level}", slot(store, 84), sum(earned["crowns"].values()))
    checks.expect(f"unlocked after level {level}", slot(store, 18), min(level + 1, 18))
    course = (level - 1) // 6
    totals = [sum(earned["stars"].get(k, 0) for k in range(1, 6 * (course + 1) + 1)),
              sum(earned["crowns"].get(k, 0) for k in range(1, 6 * (course + 1) + 1))]
    checks.expect(f"course {course + 1} stars kept", slot(store, 20 + course),
                  sum(earned["stars"].get(k, 0) for k in range(6 * course + 1, 6 * course + 7)))
    marker = next(n for n in nodes(pager) if n.get("tag") == 888)["world"][0]
    checks.expect(f"pager page after level {level}", round((marker - 165) / 50), level // 6 if level % 6 == 0 else course)
    map_stars, map_crown, map_totals = map_state(pager, level)
    checks.expect(f"level {level} stars on its map", map_stars, stars)
    checks.expect(f"level {level} crown on its map", map_crown, crown)
    checks.expect(f"course {course + 1} totals on its map", map_totals,
                  [[str(totals[0]), str(30 * (course + 1))], [str(totals[1]), str(6 * (course + 1))]])
    if level < 18:
        lock = [n for n in nodes(pager) if n.get("tag") == 1000 + level and n.get("frame") == "boxlock.png"]
        checks.expect(f"level {level + 1} unlocked on its map", lock, [])
    else:
        checks.expect("the closing page after level 18", bool(shown(pager, "levelimage19.png")), True)


def walk(game, work, courses, profile, size):
    checks = Checks()
    earned = {"stars": {}, "crowns": {}}
    s = Session(game, work, size, first_data(game, work, 6 * (courses[0] - 1) + 1))
    for course in courses:
        for level in range(6 * course - 5, 6 * course + 1):
            if level not in PLAYERS:
                sys.exit(f"no player for level {level} yet")
            walk_level(s, level, profile, checks, earned)
    if courses == [1, 2, 3]:
        s.lines = ["wait 0.5"]
        checks.expect("main menu totals at the end", menu_totals(s.look()),
                      ([str(sum(earned["stars"].values())), "90"], [str(sum(earned["crowns"].values())), "18"]))
        checks.expect("stars at the end", sum(earned["stars"].values()), 90)
    print("all checks passed" if not checks.failed else f"{len(checks.failed)} checks failed")
    return 1 if checks.failed else 0


def measure(game, work, level, profile, size):
    s = Session(game, work, size, first_data(game, work, level))
    open_level(s, level)
    PLAYERS[level](s, profile)
    tree = results(s)
    stars, crown = shown_icons(tree) if any(n.get("frame") == "TiaoZhanChengGoDi.png" for n in nodes(tree)) else (0, False)
    print(f"level {level}, {profile}: score {label_text(tree, 234)}, {stars} stars{', crown' if crown else ''}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("--courses", default="1,2,3")
    parser.add_argument("--player", default="good", choices=("first", "good", "crown"))
    parser.add_argument("--size", default="480x854")
    parser.add_argument("--measure")
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    with tempfile.TemporaryDirectory() as work:
        if args.measure:
            for level in (int(v) for v in args.measure.split(",")):
                with tempfile.TemporaryDirectory(dir=work) as one:
                    measure(game, one, level, args.player, args.size)
            return 0
        return walk(game, work, [int(v) for v in args.courses.split(",")], args.player, args.size)


if __name__ == "__main__":
    sys.exit(main())
