"""The players of every level, by level number: play(session, profile) with profile first, good or
crown. Levels 1 to 6 are course1_players.py's; the others call the play drivers their developers
left in this folder, handing them this session's script and runs instead of their own.
"""
import contextlib
import io
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random  # noqa: E402
import shutil  # noqa: E402

import candy_flip  # noqa: E402
import clock_stopping  # noqa: E402
import course1_players  # noqa: E402
import course3_taps  # noqa: E402
import fruit_levels  # noqa: E402
import headless_play  # noqa: E402
import item_check  # noqa: E402
import lids_and_stars  # noqa: E402
import playlevel  # noqa: E402
import stairs_and_numbers  # noqa: E402
import vehicle_count  # noqa: E402


@contextlib.contextmanager
def borrowed(module, s, prefix_name, tail):
    """Lets a driver's play() run on this session: its way to the level is the session's script,
    its runs start from the session's checkpoint, and its last script becomes the session's."""
    saved_run, saved_prefix = module.run, getattr(module, prefix_name)
    last = {}

    def run(game, lines, *_):
        last["lines"] = list(lines)
        shutil.rmtree(s.run_lines(lines))

    module.run = run
    setattr(module, prefix_name, lambda *_: s.lines + tail)
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            yield
    finally:
        module.run = saved_run
        setattr(module, prefix_name, saved_prefix)
    s.lines = last["lines"]


def lids_or_stars(level):
    names = {"first": "newcomer", "good": "good", "crown": "expert"}

    def play(s, profile):
        with borrowed(lids_and_stars, s, "road", ["wait 1"]):
            lids_and_stars.play(s.game, level, lids_and_stars.PLAYERS[level][names[profile]], "", s.work)
    return play


def bubbles_or_badges(level):
    def play(s, profile):
        with borrowed(course3_taps, s, "prefix", ["wait 1.75"]):
            course3_taps.play(s.game, level, profile, s.work, "")
    return play


def fruit(level):
    def play(s, profile):
        period, slip = fruit_levels.PLAYERS[level][profile]
        s.level, s.played = level, 0
        if level == 17:
            s.wait_for_start(lambda t: any(n.get("class") == "SWheadestSprite" for n in t))
            fruit_levels.play_column(s, period, slip, fruit_levels.SECONDS * 60)
        else:
            s.wait_for_start(lambda t: fruit_levels.board(t) is not None)
            fruit_levels.play_pairs(s, period, slip, fruit_levels.SECONDS * 60)
        s.lines.append("wait 6")
    return play


def stairs_or_numbers(level):
    names = {"first": "newcomer", "good": "good", "crown": "crown"}

    def play(s, profile):
        # what the driver's own way in ends with: the first-play prompt of level 15, ready and go
        tail = ["frames 1"] + (["wait 2.1", "tap 240 300"] if level == 15 else []) + ["frames 104"]
        with borrowed(stairs_and_numbers, s, "prefix", tail):
            stairs_and_numbers.play(s.game, level, names[profile], "", s.size, s.work)
    return play


class LevelSession(playlevel.Session):
    """playlevel.py's session on this session's script and checkpoint."""

    def __init__(self, s, level):  # no import and no way to find: the session has both
        self.game, self.level, self.size, self.shots, self.work = s.game, level, s.size, "", s.work
        self.prefix, self.s = list(s.lines), s

    def run(self, lines):
        shutil.rmtree(self.s.run_lines(lines))


def clocks_or_items(level, module):
    names = {"first": "newcomer", "good": "good", "crown": "perfect"}

    def play(s, profile):
        player = module.Play(LevelSession(s, level), names[profile])
        player.play()
        s.lines = list(player.lines)
    return play


class LevelPlayer(headless_play.Player):
    """headless_play.py's player on this session's script and checkpoint."""

    def __init__(self, s, level):
        self.game, self.level, self.size, self.work, self.runs, self.s = s.game, level, s.size, s.work, 0, s
        self.lines = [line + "\n" for line in s.lines]

    def run(self, extra=""):
        self.runs += 1
        shutil.rmtree(self.s.run_lines(("".join(self.lines) + extra).splitlines()))


def vehicles_or_candies(level, module):
    names = {"first": "newcomer", "good": "good", "crown": "expert"}

    def play(s, profile):
        player = LevelPlayer(s, level)
        module.play(player, module.PROFILES[names[profile]], random.Random(level))
        s.lines = "".join(player.lines).splitlines()
    return play


PLAYERS = dict(course1_players.PLAYERS)
PLAYERS.update({7: lids_or_stars(7), 8: lids_or_stars(8), 13: bubbles_or_badges(13), 14: bubbles_or_badges(14),
                17: fruit(17), 18: fruit(18), 9: clocks_or_items(9, clock_stopping),
                10: clocks_or_items(10, item_check), 11: vehicles_or_candies(11, vehicle_count),
                12: vehicles_or_candies(12, candy_flip), 15: stairs_or_numbers(15), 16: stairs_or_numbers(16)})
