#!/usr/bin/env python3
"""Plays a whole match of each two-player game headless, from the main menu, by touch and by keys.

Usage: tests/scripts/versus_play.py build/game/tidytherapy [--size WxH] [SHOT_DIR]

The tug of war goes 2:1 to the upper player: it wins round 1 by tapping, the lower player round 2
with the L key, the upper player round 3 with the A key. The paper-roll race goes 2:1 to the lower
player: the upper player wins round 1 by flicking, the lower player round 2 with L and round 3 by
flicking. Then the race is restarted from its game-over panel, paused with the back key and left
for the two-player menu. A script cannot see the game, so each round gets more input than it needs
(input is locked once a round is decided) and a wait long enough for the next round's banner and
ready-go. Prints the results the game logged and exits non-zero when they are not those above.
Screenshots of every state go to SHOT_DIR when it is given.
"""
import os
import re
import sqlite3
import subprocess
import sys
import tempfile

W = 480
ROUND_OPEN = 3.8     # banner 2 s, ready 1.1 s, go 0.6 s
BETWEEN = 2.6 + ROUND_OPEN  # the win is shown after 1 s for 1.5 s, then the next banner


class Script:
    def __init__(self, height, shots):
        self.h = height
        self.shots = shots
        self.lines = []

    def add(self, *lines):
        self.lines.extend(lines)

    def shot(self, name):
        if self.shots:
            self.add(f"shot {os.path.join(self.shots, name)}.png")

    def wait(self, seconds):
        self.add(f"wait {seconds}")

    def tap(self, x, y):
        self.add(f"tap {x:.1f} {y:.1f}")

    # Taps (or key presses) every four frames for `seconds`.
    def taps(self, y, seconds):
        for _ in range(int(seconds * 15)):
            self.add(f"down 0 240 {y:.1f}", "frames 1", f"up 0 240 {y:.1f}", "frames 1")

    def keys(self, name, seconds):
        for _ in range(int(seconds * 15)):
            self.add(f"key {name}", "frames 2")

    # Flicks along a paper strip, 300 units in 0.15 s, one every 0.3 s.
    def flicks(self, y, x0, x1, seconds):
        for _ in range(int(seconds / 0.3)):
            self.add(f"down 0 {x0} {y:.1f}")
            for k in range(1, 9):
                self.add(f"move 0 {x0 + (x1 - x0) * k / 9:.1f} {y:.1f}")
            self.add(f"up 0 {x1} {y:.1f}", "frames 7")


def build(height, shots):
    H = height
    s = Script(H, shots)
    s.wait(1)
    s.tap(W * 7 / 8 - 5, H * 3 / 16 + 5)      # the main menu's two-player button
    s.wait(1.2)
    s.shot("01-menu")
    s.tap(W / 2, H / 2 + 170)                 # tug of war
    s.wait(0.9)
    s.shot("02-tug-banner")
    s.wait(1.6)
    s.shot("03-tug-ready")
    s.wait(1.0)
    s.shot("04-tug-go")
    s.wait(0.5)
    upper, lower = H - 80, 80
    s.taps(upper, 0.5)
    s.shot("05-tug-pulling")
    s.taps(upper, 2.2)
    s.shot("06-tug-round-won")
    s.taps(upper, 1.8)
    s.wait(BETWEEN)
    s.keys("l", 0.5)
    s.shot("07-tug-keys")
    s.keys("l", 4)
    s.wait(BETWEEN)
    s.keys("a", 4.5)
    s.wait(2.6 + 1.2)
    s.shot("08-tug-over")
    s.wait(1.0)
    s.shot("09-tug-over-buttons")
    s.tap(W * 3 / 4, H * 3 / 4)               # back to the two-player menu
    s.wait(1)
    s.tap(W / 2, H / 2 - 100)                 # the paper-roll race
    s.wait(0.9)
    s.shot("10-race-banner")
    s.wait(ROUND_OPEN - 0.9)
    up_y, down_y = H * 7 / 8 - 60, H / 8 + 60
    s.flicks(up_y, 160, 460, 1.0)
    s.shot("11-race-running")
    s.flicks(up_y, 160, 460, 13)
    s.wait(1.0)
    s.shot("12-race-round-won")
    s.wait(BETWEEN - 1.0)
    s.keys("l", 14)
    s.wait(BETWEEN)
    s.flicks(down_y, 320, 20, 1.0)
    s.shot("13-race-lower-flicks")
    s.flicks(down_y, 320, 20, 13)
    s.wait(2.6 + 2.2)
    s.shot("14-race-over")
    s.tap(W * 3 / 4, H / 4)                   # restart
    s.wait(0.9)
    s.shot("15-race-again")
    s.add("key back")
    s.wait(0.5)
    s.shot("16-race-paused")
    s.tap(W / 2, H / 2 - 82)                  # leave: back to the two-player menu
    s.wait(1)
    s.shot("17-menu-again")
    s.add("key back")
    s.wait(1)
    return "\n".join(s.lines) + "\n"


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    game = os.path.realpath(args.pop(0))
    size = "480x854"
    if args[:1] == ["--size"]:
        size = args[1]
        args = args[2:]
    shots = os.path.realpath(args[0]) if args else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    w, h = (int(v) for v in size.split("x"))
    with tempfile.TemporaryDirectory() as work:
        saves = os.path.join(work, "saves")
        os.makedirs(saves)
        # Two crowns open the race (the packaged level file asks for two).
        db = sqlite3.connect(os.path.join(saves, "store.db"))
        db.execute("CREATE TABLE entries (key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)")
        db.execute("INSERT INTO entries VALUES ('MyGame84', 'text', '2')")
        db.commit()
        db.close()
        script = os.path.join(work, "versus.script")
        with open(script, "w") as f:
            f.write(build(W * h / w, shots))
        run = subprocess.run([game, "--headless", "--size", size, "--data-dir", saves, "--script", script],
                             capture_output=True, text=True, cwd=work)
    log = run.stdout + run.stderr
    results = re.findall(r"two-player match (\d+) over: upper (\d), lower (\d)", log)
    for level, upper, lower in results:
        game_name = "tug of war" if level == "20" else "paper-roll race"
        print(f"{game_name}: upper {upper}, lower {lower}")
    if shots:
        print(f"screenshots in {shots}")
    errors = [line for line in log.splitlines() if "[error]" in line]
    expected = [("20", "2", "1"), ("19", "1", "2")]
    if run.returncode != 0 or errors or results != expected:
        print("\n".join(errors) or log[-2000:])
        sys.exit(1)


if __name__ == "__main__":
    main()
