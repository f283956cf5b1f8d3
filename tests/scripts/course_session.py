"""A headless play session of the whole game, shared by the course walk and its players.

A script cannot read the game, but a headless run is exact: the virtual clock steps 1/60 s a frame
and the random draws repeat from the start of the process. So a session grows one script: to see
what the game shows now, the script so far is run with a tree dump at its end, and the player's
answer is appended. Every run starts from the data folder the previous level left (the checkpoint)
copied afresh, so looking ahead never changes the saves; the run that ends a level keeps its copy
as the next checkpoint.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fruit_levels  # noqa: E402  (its Run is the shape the other players expect)


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def seen(tree):
    """The nodes drawn: visible, under visible parents."""
    if tree.get("visible", True):
        yield tree
        for child in tree.get("children", []):
            yield from seen(child)


def shown(tree, frame, tag=None):
    """Centres of the drawn nodes showing `frame` (and carrying `tag`) that lie on the screen."""
    return [tuple(n["world"]) for n in seen(tree)
            if n.get("frame") == frame and 0 <= n["world"][0] <= 480 and (tag is None or n.get("tag") == tag)]


class Session(fruit_levels.Run):
    """The script so far, the checkpoint it starts from and the way to run it."""

    def __init__(self, game, work, size, checkpoint):
        super().__init__(game, 0, work, size, "")
        self.checkpoint = checkpoint
        self.lines = []
        self.height = 480 * int(size.split("x")[1]) / int(size.split("x")[0])

    def run(self, extra=()):
        """Runs the script so far and `extra` on a copy of the checkpoint; returns that copy."""
        self.runs += 1
        path = os.path.join(self.work, "play.script")
        with open(path, "w") as out:
            out.write("\n".join(self.lines + list(extra)) + "\n")
        data = tempfile.mkdtemp(dir=self.work)
        shutil.rmtree(data)
        shutil.copytree(self.checkpoint, data)
        done = subprocess.run([self.game, "--headless", "--size", self.size, "--data-dir", data, "--script", path],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit(f"the game stopped with status {done.returncode}: {done.stderr[-2000:]}")
        return data

    def run_lines(self, lines):
        """Runs exactly `lines` (for players that keep their own script)."""
        keep, self.lines = self.lines, list(lines)
        try:
            return self.run()
        finally:
            self.lines = keep

    def look(self, extra=()):
        """The tree at the end of the script so far (and `extra`)."""
        out = os.path.join(self.work, "look.json")
        data = self.run(list(extra) + [f"dump tree {out}"])
        shutil.rmtree(data)
        with open(out) as f:
            return json.load(f)

    def dumps(self, kinds, extra=()):
        """Dumps of `kinds` ("tree", "store", "model") at the end of the script; and the data copy."""
        outs = {k: os.path.join(self.work, f"end-{k}.json") for k in kinds}
        data = self.run(list(extra) + [f"dump {k} {p}" for k, p in outs.items()])
        found = {}
        for k, p in outs.items():
            with open(p) as f:
                found[k] = json.load(f)
        return found, data

    def tap_at(self, at, then):
        self.lines += [f"tap {at[0]:.1f} {at[1]:.1f}", f"wait {then}"]

    def tap_shown(self, frame, then=1.5, tag=None, tree=None):
        """Taps the first visible node showing `frame`; exits when there is none."""
        found = shown(tree or self.look(), frame, tag)
        if not found:
            sys.exit(f"no {frame} on the screen")
        self.tap_at(found[0], then)

    def swipe_left(self):
        """One page on in the course pager, by a swipe across the middle of the screen."""
        mid = self.height / 2
        self.lines += [f"down 0 420 {mid:.1f}", f"move 0 300 {mid:.1f}", f"move 0 150 {mid:.1f}",
                       f"up 0 60 {mid:.1f}", "wait 1"]

    def wait_until(self, ready, step=3, limit=600, what="the awaited screen"):
        """Adds frames, `step` at a time, until `ready(tree)` holds; returns that tree. One run
        looks at a window of forty such moments."""
        waited = 0
        while waited <= limit:
            outs = [os.path.join(self.work, f"w{k}.json") for k in range(40)]
            extra = [f"dump tree {outs[0]}"]
            for out in outs[1:]:
                extra += [f"frames {step}", f"dump tree {out}"]
            shutil.rmtree(self.run(extra))
            for k, out in enumerate(outs):
                with open(out) as f:
                    tree = json.load(f)
                if ready(tree):
                    self.frames(k * step)
                    return tree
            self.frames(step * len(outs))
            waited += step * len(outs)
        sys.exit(f"{what} never came")


def label_text(tree, tag):
    return next((n["text"] for n in nodes(tree) if n.get("tag") == tag and "text" in n), None)


def ticks_left(tree):
    """The level clock in ticks (seconds and sixtieths on the time label, tag 20)."""
    text = label_text(tree, 20) or "0:0"
    seconds, sixtieths = text.split(":")
    return int(seconds) * 60 + int(sixtieths)


def first_data(game, work, unlocked):
    """A fresh data folder; with `unlocked` above 1 the first start imports a data file that opens
    the levels up to that number (as an earlier installation would)."""
    data = os.path.join(work, "checkpoint0")
    imports = os.path.join(work, "imports")
    os.makedirs(imports, exist_ok=True)
    args = [game, "--headless", "--data-dir", data, "--frames", "30"]
    if unlocked > 1:
        code = base64.b64encode(str(unlocked).encode()).decode()
        with open(os.path.join(imports, "gameUpdate.xml"), "w") as f:
            f.write(f"<root><MyGame18>{code}</MyGame18></root>")
        args += ["--import-dir", imports]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return data
