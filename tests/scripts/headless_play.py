"""What the headless players of single levels share: running a script, reading a tree dump, the road
from the main menu to a level of course 2, and the results at the end.

A script cannot read the game, but a headless run is exact: the virtual clock steps 1/60 s a frame
and the random draws repeat. So a player runs the game again and again, each time with the moves it
has settled so far and a tree dump at the end, and reads the dump to choose its next moves.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile

TIME_TAG, SCORE_TAG = 20, 234
# Main menu play button and the pager's arrow to course 2, in design units (the same at any height).
TO_COURSE2 = "wait 0.5\ntap 240 160\nwait 1\ntap 425 27\nwait 1\n"


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def ticks_left(tree):
    """The time label's seconds and sixtieths as ticks; None while no level shows one."""
    for n in nodes(tree):
        if n.get("tag") == TIME_TAG and ":" in n.get("text", ""):
            s, t = n["text"].split(":")
            return int(s) * 60 + int(t)
    return None


class Player:
    """Runs one level again and again in fresh data folders where the levels up to `level` are open."""

    def __init__(self, game, level, size="480x854"):
        """Finds the way in from the main menu through the course map and the level's intro."""
        self.game, self.level, self.size = game, level, size
        self.work = tempfile.mkdtemp()
        unlock = base64.b64encode(str(level).encode()).decode()
        with open(os.path.join(self.work, "gameUpdate.xml"), "w") as data:
            data.write(f"<root><MyGame18>{unlock}</MyGame18></root>")
        self.runs = 0
        self.lines = [TO_COURSE2]
        # The map and the intro stand where the view's height puts them: find them on screen.
        self.lines.append("tap %.1f %.1f\nwait 1.5\n" % self.find(f"levelimage{level}.png"))
        self.lines.append("tap %.1f %.1f\n" % self.find("play.png"))

    def find(self, frame):
        """Where the sprite of this frame is on screen now."""
        for n in nodes(self.look()):
            if n.get("frame") == frame and n.get("visible"):
                return tuple(n["world"])
        raise SystemExit(f"no {frame} on screen")

    def run(self, extra=""):
        self.runs += 1
        path = os.path.join(self.work, "play.script")
        with open(path, "w") as out:
            out.write("".join(self.lines) + extra)
        data = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.game, "--headless", "--size", self.size, "--data-dir", data, "--import-dir",
                        self.work, "--script", path], check=True, cwd=self.work,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def look(self):
        """The tree as it stands after the moves so far."""
        probe = os.path.join(self.work, "probe.json")
        self.run(f"dump tree {probe}\n")
        with open(probe) as dump:
            return json.load(dump)

    def wait(self, frames):
        if frames > 0:
            self.lines.append(f"frames {frames}\n")

    def tap(self, x, y, hold=1):
        """A finger down, held `hold` frames, and up: hold + 1 frames."""
        self.lines.append(f"down 0 {x:.1f} {y:.1f}\n")
        self.wait(hold - 1)
        self.lines.append(f"up 0 {x:.1f} {y:.1f}\n")

    def finish(self, shots=""):
        """Plays the moves to the time-out, closes the continue offer and gives (score, stars, crown)."""
        if shots:
            os.makedirs(shots, exist_ok=True)
        end, store = os.path.join(self.work, "end.json"), os.path.join(self.work, "store.json")
        tail = ["wait 1.5\n", f"dump tree {end}\n", f"shot {shots}/offer.png\n" if shots else "",
                "wait 6\n", "tap 442 600.667\n", "wait 7\n", f"dump store {store}\n",
                f"shot {shots}/results.png\n" if shots else ""]
        self.run("".join(tail))
        with open(end) as dump:
            texts = {n.get("tag"): n.get("text") for n in nodes(json.load(dump)) if "text" in n}
        with open(store) as dump:
            slots = json.load(dump)
        shutil.rmtree(self.work)
        value = lambda n: int(slots.get(f"MyGame{n}", {}).get("value", "0"))
        # Class c keeps its best stars in slot c - 1 and its crown in slot 65 + c.
        return texts.get(SCORE_TAG), value(self.level - 1), value(65 + self.level)
