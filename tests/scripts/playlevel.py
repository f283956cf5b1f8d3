"""Shared steps of the headless play scripts: reach a level from the main menu, run a script, read
the tree dumps, turn down the continue offer and read what the results recorded.

A headless run is exact: the virtual clock steps 1/60 s a frame and the random draws repeat, so a
driver can probe a run with tree dumps, then write the next part of the script from what it saw.
"""
import base64
import json
import os
import subprocess
import sys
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


def ticks(text):
    """Ticks shown by a time text "SS:TT" (seconds and sixtieths)."""
    seconds, sixtieths = text.split(":")
    return int(seconds) * 60 + int(sixtieths)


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


class Player:
    """Writes a play script after the session's prefix; `now` counts the frames written so far."""

    def __init__(self, session):
        self.s, self.lines, self.now, self.shots = session, list(session.prefix), 0, session.shots

    def wait(self, frames):
        if frames > 0:
            self.lines.append(f"frames {frames}")
            self.now += frames

    def tap(self, fingers):
        """Every finger (x, y) of the list down in one frame, up in the next."""
        at = " ".join(f"{i} {x} {y}" for i, (x, y) in enumerate(fingers))
        self.lines += [f"down {at}", f"up {at}"]
        self.now += 2

    def first(self, earliest, count, found):
        """Probes `count` frames from `earliest` on; gives (frame, what `found` saw in its tree) for
        the first tree where it saw something, or None."""
        skip = max(0, earliest - self.now)
        probe = self.lines + ([f"frames {skip}"] if skip else [])
        for k, tree in enumerate(self.s.probe(probe, count)):
            seen = found(tree)
            if seen:
                return self.now + skip + k + 1, seen
        return None


def main(level, models, make_player, doc):
    """Usage: SCRIPT GAME_BINARY [MODEL] [SIZE] [SHOT_DIR]; plays and prints what was recorded."""
    if len(sys.argv) < 2:
        sys.exit(doc)
    model = sys.argv[2] if len(sys.argv) > 2 else "good"
    if model not in models:
        sys.exit(f"models: {', '.join(models)}")
    size = sys.argv[3] if len(sys.argv) > 3 else "480x854"
    shots = sys.argv[4] if len(sys.argv) > 4 else ""
    session = Session(sys.argv[1], level, size, shots)
    player = make_player(session, model)
    waves = player.play()
    score, stars, crown = session.finish(player.lines)
    print(f"level {level}, {model}: {waves} waves, best score {score}, best stars {stars}, crown {crown}")
