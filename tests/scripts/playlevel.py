"""Shared steps of the headless play scripts: reach a level from the main menu, run a script, read
the tree dumps, turn down the continue offer and read what the results recorded.

A headless run is exact: the virtual clock steps 1/60 s a frame and the random draws repeat, so a
driver can probe a run with tree dumps, then write the next part of the script from what it saw.
"""
import base64
import json
import os
import subprocess
import tempfile

SWIPE = ["down 0 400 400", "move 0 300 400", "move 0 200 400", "move 0 100 400", "up 0 100 400"]


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def load(path):
    with open(path) as dump:
        return json.load(dump)


def world_of(tree, frame):
    """Where the first node showing this frame is, in design units (y up)."""
    for node in nodes(tree):
        if node.get("frame") == frame:
            return node["world"]
    raise SystemExit(f"nothing shows {frame}")


def texts(tree):
    """Tag -> text of every label in the tree."""
    return {n.get("tag"): n["text"] for n in nodes(tree) if "text" in n}


class Session:
    """One level played in fresh data folders: `run` replays the whole script from the start."""

    def __init__(self, game, level, size="480x854", shots=""):
        self.game, self.level, self.size, self.shots = game, level, size, shots
        self._dir = tempfile.TemporaryDirectory(prefix=f"level{level}-")  # removed with the session
        self.work = self._dir.name
        # The level opens with the unlock counter at its number: a data file to import says so.
        with open(os.path.join(self.work, "gameUpdate.xml"), "w") as data:
            counter = base64.b64encode(str(level).encode()).decode()
            data.write(f"<root><MyGame18>{counter}</MyGame18></root>")
        self.prefix = self._find_prefix()

    def run(self, lines):
        path = os.path.join(self.work, "play.script")
        with open(path, "w") as out:
            out.write("\n".join(lines) + "\n")
        data = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.game, "--headless", "--size", self.size, "--data-dir", data, "--import-dir",
                        self.work, "--script", path], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def dump(self, lines, name="probe"):
        """Runs the lines and gives the tree at their end."""
        path = os.path.join(self.work, name + ".json")
        self.run(lines + [f"dump tree {path}"])
        return load(path)

    def probe(self, lines, count):
        """Runs the lines, then `count` frames with a dump after each; gives the trees."""
        paths = [os.path.join(self.work, f"probe{k}.json") for k in range(count)]
        self.run(lines + [x for p in paths for x in ("frames 1", f"dump tree {p}")])
        return [load(p) for p in paths]

    def _find_prefix(self):
        """Main menu -> play -> course page -> level picture -> the intro's play button."""
        start = ["wait 0.5", "tap 240 160", "wait 1"]
        course = (self.level - 1) // 6
        for _ in range(course):
            start += SWIPE + ["wait 1"]
        x, y = world_of(self.dump(start), f"levelimage{self.level}.png")
        start += [f"tap {x} {y}", "wait 1.5"]
        x, y = world_of(self.dump(start), "play.png")
        return start + [f"tap {x} {y}"]

    def finish(self, lines):
        """Lets the play run out, turns down the continue offer and gives (score, stars, crown)."""
        lines = lines + ["wait 2"]
        x, y = world_of(self.dump(lines, "offer"), "overclose.png")
        c = self.level  # course 2 and 3: the class number is the level number
        store = os.path.join(self.work, "store.json")
        tail = [f"shot {self.shots}/offer.png"] if self.shots else []
        tail += [f"tap {x} {y}", "wait 3", f"dump store {store}"]
        tail += [f"shot {self.shots}/results.png"] if self.shots else []
        self.run(lines + tail)
        slots = load(store)
        slot = lambda n: int(slots.get(f"MyGame{n}", {}).get("value", "0"))
        return slot(26 + c), slot(c - 1), slot(65 + c)
