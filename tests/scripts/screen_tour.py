#!/usr/bin/env python3
"""Takes a screenshot of every screen of the game at the window sizes players have, in one run.

Usage: tests/scripts/screen_tour.py build/game/tidytherapy OUT_DIR [--assets DIR] [WxH ...]
       (sizes default to 480x640 480x720 480x854 480x1040 1080x2340; --assets tours another copy
       of the game's resources, say the art before a change)

The shots go to OUT_DIR/WxH/NAME.png, the same names at every size, so two tours (before and
after a change of art or layout) can be laid side by side. Three players are toured:
- a first run: the main menu and its panels (settings, about, the exit dialog), the pager on the
  first course, level 1's intro, play, pause panel, the continue offer when the time is up, and
  the results after it;
- a player who has opened every level with stars and crowns: the three course maps and the
  closing page, every level's intro and its play screen a few seconds in, and the two-player
  menu;
- the same player on a level file that puts level 1's first four stars within reach: the results
  as the stars come in and once the new-record badge and the buttons are in.
A screen is reached as a player would, by tapping what the dumped scene shows where it is.
"""
import base64
import json
import os
import subprocess
import sys
import tempfile

SIZES = ["480x640", "480x720", "480x854", "480x1040", "1080x2340"]
LEVELS = 18
REPO_ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
# A swipe from one course page to the next (on a short screen the page's arrow lies close to a card).
SWIPE = ["down 0 420 300", "move 0 350 300", "move 0 250 300", "move 0 150 300", "move 0 60 300",
         "up 0 60 300", "wait 1.5"]

# A level's prompt has up to three pages; each goes with a tap low on the screen.
PROMPT_TAPS = ["tap 240 60", "wait 0.6", "tap 240 60", "wait 0.6", "tap 240 60", "wait 3"]


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def progressed_data():
    """Every level open, a mix of stars (0 to 5) and some crowns: a data file the game imports."""
    slots = {18: LEVELS}
    for level in range(LEVELS):
        slots[level] = (level * 3) % 6
        slots[66 + level] = 1 if level % 3 == 0 else 0
    slots[84] = sum(slots[66 + level] for level in range(LEVELS))
    for course in range(3):
        slots[20 + course] = sum(slots[level] for level in range(course * 6, course * 6 + 6))
    body = "".join("<MyGame%d>%s</MyGame%d>" % (k, base64.b64encode(str(v).encode()).decode(), k)
                   for k, v in sorted(slots.items()))
    return "<root>%s</root>" % body


class Tour:
    """One player's way through the game at one window size: script lines that grow as it goes."""

    def __init__(self, game, size, work, out, assets=None, level_data=None):
        self.game, self.size, self.work, self.out = game, size, work, out
        self.options = ["--assets", assets] if assets else []
        self.level_data = level_data
        self.lines = ["wait 0.5"]

    def run(self, extra=()):
        path = os.path.join(self.work, "tour.script")
        with open(path, "w") as f:
            f.write("\n".join(self.lines + list(extra)) + "\n")
        data = tempfile.mkdtemp(dir=self.work)
        if self.level_data:
            with open(os.path.join(data, "levelData.xml"), "w") as f:
                f.write(self.level_data)
        subprocess.run([self.game, "--headless", "--size", self.size, "--data-dir", data, "--import-dir",
                        self.work, "--script", path] + self.options, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def dump(self):
        probe = os.path.join(self.work, "probe.json")
        self.run([f"dump tree {probe}"])
        with open(probe) as f:
            return list(nodes(json.load(f)))

    def shot(self, name):
        self.lines.append(f"shot {self.out}/{name}.png")

    def tap(self, frame, pick=lambda world: 0 <= world[0] <= 480, then=1.0, order=None):
        """Taps the node showing `frame` that `pick` accepts (the order-th of them top to bottom,
        left to right, when order is given), then waits."""
        found = [n["world"] for n in self.dump() if n.get("frame") == frame and pick(n["world"])]
        if order is not None:
            found.sort(key=lambda w: (-round(w[1]), w[0]))
            found = found[order:]
        if not found:
            sys.exit(f"{self.size}: no {frame} on the screen")
        x, y = found[0][:2]
        self.lines += [f"tap {x:g} {y:g}", f"wait {then}"]

    def cards(self):
        """The level cards on the page in view, top to bottom, left to right."""
        found = [(n["world"], n["frame"]) for n in self.dump()
                 if n.get("frame", "").startswith("levelimage") and 0 <= n["world"][0] <= 480]
        return sorted(found, key=lambda c: (-round(c[0][1]), c[0][0]))


def first_run(tour):
    tour.shot("menu")
    tour.tap("setup.png", then=0.6)
    tour.shot("settings")
    tour.lines += ["key back", "wait 0.6"]
    tour.tap("about.png", then=0.6)
    tour.shot("about")
    tour.lines += ["key back", "wait 0.6", "key back", "wait 0.4"]
    tour.shot("exit-dialog")
    tour.lines += ["key back", "wait 0.4"]
    tour.tap("play.png")
    tour.shot("course1-first-run")
    x, y = tour.cards()[0][0][:2]
    tour.lines += [f"tap {x:g} {y:g}", "wait 1.5"]
    tour.shot("intro1-first-run")
    tour.tap("play.png", then=1.5)
    tour.shot("level1-prompt")
    tour.lines += PROMPT_TAPS
    tour.shot("level1-first-run")
    tour.tap("pausebutton.png", lambda w: True, 0.5)
    tour.shot("pause")
    tour.lines += ["key back", "wait 0.5", "wait 40"]
    tour.shot("continue-offer")
    tour.tap("overclose.png", lambda w: True, 2.5)
    tour.shot("results")


def progressed(tour):
    tour.tap("play.png")
    for course in range(3):
        tour.shot(f"course{course + 1}")
        if course < 2:
            tour.lines += SWIPE
    pager = list(tour.lines)
    tour.lines += SWIPE
    tour.shot("closing-page")
    tour.run()
    for level in range(1, LEVELS + 1):
        # from the last course's page back to the level's own
        tour.lines = pager + SWIPE_BACK * (2 - (level - 1) // 6)
        card = tour.cards()[(level - 1) % 6]
        x, y = card[0][:2]
        tour.lines += [f"tap {x:g} {y:g}", "wait 1.5"]
        tour.shot(f"intro{level}")
        tour.tap("play.png", then=1.5)
        tour.lines += PROMPT_TAPS
        tour.shot(f"level{level}")
        tour.run()
    tour.lines = ["wait 0.5"]
    tour.tap("VSmodelimage.png", lambda w: True, 1.5)
    tour.shot("two-player-menu")
    tour.run()


def easy_first_level(assets):
    """The game's level file with level 1's first four stars within a few washes and the fifth out
    of reach, so a play ends on four stars and a new best."""
    with open(os.path.join(assets, "levelData.xml")) as f:
        text = f.read()
    start = text.index("<level1>")
    end = text.index("</level1>")
    stars = "".join(f"<star{k}>{100 * k}</star{k}>" for k in range(1, 5)) + "<star5>900000</star5>"
    body = text[start:end]
    body = body[:body.index("<star1>")] + stars + body[body.index("</star5>") + len("</star5>"):]
    return text[:start] + body + text[end:]


def record_results(tour):
    """Level 1 played to four stars and a new best: the results with the record badge."""
    tour.tap("play.png")
    x, y = tour.cards()[0][0][:2]
    tour.lines += [f"tap {x:g} {y:g}", "wait 1.5"]
    tour.tap("play.png", then=1.5)
    tour.lines += PROMPT_TAPS
    basins = [n["world"][:2] for n in tour.dump() if n.get("frame") == "wash.png"]
    for _ in range(150):
        for x, y in basins:
            tour.lines += [f"tap {x:g} {y:g}", "wait 0.02"]
    tour.lines += ["wait 20"]
    tour.tap("overclose.png", lambda w: True, 4)
    tour.shot("results-stars")
    tour.lines += ["wait 6"]
    tour.shot("results-record")
    tour.run()


SWIPE_BACK = ["down 0 60 300", "move 0 150 300", "move 0 250 300", "move 0 350 300", "move 0 420 300",
              "up 0 420 300", "wait 1.5"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    game, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    args = sys.argv[3:]
    assets = None
    if args[:1] == ["--assets"] and len(args) > 1:
        assets, args = os.path.abspath(args[1]), args[2:]
    for size in args or SIZES:
        folder = os.path.join(out, size)
        os.makedirs(folder, exist_ok=True)
        with tempfile.TemporaryDirectory() as work:
            tour = Tour(game, size, work, folder, assets)
            first_run(tour)
            tour.run()
            with open(os.path.join(work, "gameUpdate.xml"), "w") as f:
                f.write(progressed_data())
            tour = Tour(game, size, work, folder, assets)
            progressed(tour)
            level_data = easy_first_level(assets or REPO_ASSETS)
            tour = Tour(game, size, work, folder, assets, level_data)
            record_results(tour)
        print(f"{size}: {len(os.listdir(folder))} shots in {folder}")


if __name__ == "__main__":
    main()
