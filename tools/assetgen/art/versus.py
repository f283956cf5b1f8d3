"""Two-player mode: the menu, the match frame, the tug of war and the paper-roll race."""
import math
import random

from PIL import ImageOps

from gfx import Canvas, gradient, darker, lighter, c, mix, rotate
from . import art, get
from .common import (SHADOW, SMALL_SHADOW, button, round_button, panel, banner, big_text, icon_back, icon_lock,
                     icon_players, pill, face)
from .games1 import SKIN


@art("Vsmodebg.png")
def vs_bg(name):
    # not scaled by the menu: drawn 1040 high, the middle 854 rows hold everything that matters
    w, h = 480, 1040
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (222, 210, 246), (255, 236, 226)), 0, 0)
    rnd = random.Random(501)
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        col = rnd.choice(["coral", "teal", "sun", "blue"])
        C.rrect(x, y, x + 10, y + 5, 2, fill=c(col, 120))
    for i in range(6):
        C.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(40, 80), fill=(255, 255, 255, 50))
    return C.image()


@art("backiteming.png")
def vs_back(name):
    return round_button(72, "coral", icon_back)


@art("bigframe.png")
def big_frame(name):
    # drawn over the game picture: only the border is opaque
    w, h = 424, 236
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 4, w - 4, h - 4, 30, outline="white", width=12)
    C.end(shadow=SMALL_SHADOW)
    C.rrect(10, 10, w - 10, h - 10, 24, outline="purple", width=3)
    return C.image()


@art("vstwo.png")
def vs_tug_picture(name):
    w, h = 400, 212
    C = Canvas(w, h)
    C.rrect(0, 0, w, h, 26, fill=(160, 214, 150))
    C.rect(0, h / 2 - 3, w, h / 2 + 3, (255, 255, 255, 180))
    # the players' sides as the game paints them: upper blue, lower coral
    C.rrect(0, 0, w, 70, 26, fill=c(lighter("blue", 0.3), 175))
    C.rrect(0, h - 70, w, h, 26, fill=c(lighter("coral", 0.3), 175))
    C.rect(0, 40, w, 70, c(lighter("blue", 0.3), 175))
    C.rect(0, h - 70, w, h - 40, c(lighter("coral", 0.3), 175))
    C.rect(w / 2 - 5, 16, w / 2 + 5, h - 16, "wood_d")
    C.rect(w / 2 - 14, h / 2 - 8, w / 2 + 14, h / 2 + 8, "red")
    for y, col in ((54, "blue"), (h - 54, "coral")):
        C.circle(w / 2 - 34, y, 16, fill=SKIN)
        C.rrect(w / 2 - 58, y - 12, w / 2 - 10, y + 12, 10, fill=col)
        C.circle(w / 2 - 34, y, 14, fill=SKIN)
    C.text(330, 108, "Tug!", 30, fill="white", stroke=3, stroke_fill="green_d")
    return C.image()


@art("vsone.png")
def vs_paper_picture(name):
    w, h = 400, 212
    C = Canvas(w, h)
    C.rrect(0, 0, w, h, 26, fill=lighter("blue", 0.6))
    C.rrect(0, h / 2, w, h, 26, fill=lighter("coral", 0.6))
    C.rect(0, h / 2, w, h / 2 + 30, lighter("coral", 0.6))
    for y, d in ((60, 1), (h - 60, -1)):
        x = 90 if d == 1 else w - 90
        if d == 1:
            C.rect(x, y - 22, w - 10, y + 22, "white")
        else:
            C.rect(10, y - 22, x, y + 22, "white")
        C.circle(x, y, 40, fill="cream")
        C.circle(x, y, 40, outline="grey_l", width=3)
        C.circle(x, y, 14, fill="wood")
        for k in range(1, 6):
            xx = x + d * 40 * k
            C.line([(xx, y - 18), (xx, y + 18)], "grey_l", 2)
    C.text(w / 2, h / 2, "Roll it out!", 26, fill="blue_d")
    return C.image()


def title_plate(text, colour):
    # the menu centres it 110 to 120 below its game's frame, which covers the top half of the
    # picture: the plate is drawn in the lower 56 rows, clear of the frame
    w, h, top = 270, 120, 64
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, top + 4, w - 4, h - 8, 24, fill=colour)
    C.end(shadow=SMALL_SHADOW)
    C.rrect(4, top + 4, w - 4, h - 8, 24, outline="white", width=3)
    C.text(w / 2, (top + h - 4) / 2, text, 26, stroke=2, stroke_fill=darker(colour, 0.3))
    return C.image()


@art("vstile1.png")
def vs_title1(name):
    return title_plate("Tug of war", c("green"))


@art("vstile2.png")
def vs_title2(name):
    return title_plate("Paper race", c("blue"))


@art("biglock.png")
def big_lock(name):
    C = Canvas(120, 136)
    C.begin()
    icon_lock(C, 60, 62, 116)
    C.end(shadow=SHADOW)
    return C.image()


@art("DuiZhanGuanQiaTanKuang.png")
def vs_locked_notice(name):
    w, h = 400, 320
    C = panel(w, h, "Locked", "purple", title_size=28)
    icon_lock(C, 70, 140, 70)
    C.text(235, 120, "Win crowns in the", 20, fill="ink")
    C.text(235, 148, "courses to open", 20, fill="ink")
    C.text(235, 176, "the paper race.", 20, fill="ink")
    return C.image()


@art("TiaoZhanTanKuang.png")
def vs_go_levels(name):
    return button(240, 76, "To the levels", "green")


# -- match frame ------------------------------------------------------------------
@art("vsscore.png")
def vs_score(name):
    # the lower player's digit sits 32 below the centre, the upper player's 32 above
    w, h = 92, 150
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 6, w - 6, h - 6, 26, fill=(46, 58, 89, 170))
    C.end(shadow=SMALL_SHADOW)
    C.rrect(12, 12, w - 12, h / 2 - 4, 20, fill=c("blue", 140))
    C.rrect(12, h / 2 + 4, w - 12, h - 12, 20, fill=c("coral", 140))
    C.line([(16, h / 2), (w - 16, h / 2)], "white", 3)
    return C.image()


def score_digit(d):
    w, h = 52, 58
    C = Canvas(w, h)
    C.text(w / 2, h / 2, d, 44, stroke=3, stroke_fill="ink")
    return C.image()


@art("zeronum.png")
def zero(name):
    return score_digit("0")


@art("onenum.png")
def one(name):
    return score_digit("1")


@art("twonum.png")
def two(name):
    return score_digit("2")


@art("round1.png", "round2.png", "round3.png")
def round_banner(name):
    return banner(320, 110, "Round %s" % name[5], "purple")


@art("vswin.png")
def vs_win(name):
    return big_text(180, 84, "Win!", "sun", size=60, stroke=5)


def result_half(C, y0, y1, won, flip):
    w = C.w
    col = "green" if won else "grey_d"
    sub = Canvas(w, int(y1 - y0))
    sub.rrect(10, 10, w - 10, y1 - y0 - 10, 30, fill=lighter(col, 0.35))
    sub.text(w / 2, (y1 - y0) / 2 - 20, "You win!" if won else "You lose", 40, fill="white", stroke=3,
             stroke_fill=darker(col, 0.3))
    sub.text(w / 2, (y1 - y0) / 2 + 30, "Well played!" if won else "Next time!", 22, fill="white")
    img = sub.image()
    if flip:
        img = img.rotate(180)
    C.paste(img, 0, y0)


def win_panel(upper_won):
    w, h = 260, 600
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 4, w - 4, h - 4, 34, fill="cream")
    C.end(shadow=SHADOW)
    result_half(C, 0, h / 2, upper_won, True)
    result_half(C, h / 2, h, not upper_won, False)
    return C.image()


@art("winfalse_up.png")
def win_lower(name):
    # the upper player has fewer wins
    return win_panel(False)


@art("winfalse_down.png")
def win_upper(name):
    return win_panel(True)


@art("restart.png")
def vs_restart(name):
    return button(230, 74, "Play again", "green")


@art("selecthurdles.png")
def vs_choose(name):
    return button(230, 74, "Choose game", "blue")


@art("keycap_a.png", "keycap_l.png")
def key_cap(name):
    # the key each player presses when two share a keyboard: A for the upper player, L the lower
    letter = name[7].upper()
    return button(64, 64, letter, "blue" if letter == "A" else "coral", size=32, r=14)


# -- tug of war ---------------------------------------------------------------------
@art("tugofwarbg.png")
def tug_bg(name):
    # scaled to the visible height: the tinted thirds are the players' tapping sides (upper blue,
    # lower coral, as their figures and digits), the dashes the lines the bow must cross to win
    # (a quarter of the height and 30 more, exact on an 854-high view)
    w, h = 480, 1040
    C = Canvas(w, h, ss=2)
    C.rect(0, 0, w, h, (150, 206, 140))
    for i in range(0, h, 80):
        C.rect(0, i, w, i + 40, (160, 214, 150))
    for y0, y1, col in ((0, h / 3, "blue"), (h * 2 / 3, h, "coral")):
        C.rect(0, y0, w, y1, c(lighter(col, 0.3), 175))
        for i in range(int(y0), int(y1), 80):
            C.rect(0, i, w, i + 40, (255, 255, 255, 22))
    for y in (h / 3, h * 2 / 3):
        C.rect(0, y - 3, w, y + 3, (255, 255, 255, 150))
    C.rect(0, h / 2 - 4, w, h / 2 + 4, "white")
    reach = 30 * h / 854
    for y in (h / 4 + reach, h * 3 / 4 - reach):
        for x in range(10, w, 40):
            C.rect(x, y - 3, x + 22, y + 3, (255, 255, 255, 200))
    return C.image()


@art("rope.png")
def rope(name):
    w, h = 84, 760
    C = Canvas(w, h, ss=2)
    C.begin()
    C.rrect(w / 2 - 9, 0, w / 2 + 9, h, 9, fill="wood")
    C.end(shadow=SMALL_SHADOW)
    for y in range(0, h, 16):
        C.line([(w / 2 - 9, y), (w / 2 + 9, y + 10)], "wood_d", 3, round_caps=False)
    return C.image()


@art("bowknot.png")
def bow(name):
    w, h = 76, 52
    C = Canvas(w, h)
    C.begin()
    C.poly([(w / 2, h / 2), (6, 6), (6, h - 6)], fill="red")
    C.poly([(w / 2, h / 2), (w - 6, 6), (w - 6, h - 6)], fill="red")
    C.circle(w / 2, h / 2, 9, fill="red_d")
    C.end(shadow=SMALL_SHADOW)
    return C.image()


def tug_person(upper):
    # seen from above, holding the rope at the figure's right side
    w, h = 104, 124
    col = "blue" if upper else "coral"
    C = Canvas(w, h)
    C.begin()
    C.ellipse(18, 40, 86, 100, fill=col)
    C.circle(52, 70, 24, fill=SKIN)
    C.pieslice(52, 70, 25, 90 if upper else 270, 270 if upper else 450, "brown")
    ay = 40 if upper else 100
    C.line([(30, 60), (44, ay - (10 if upper else -10))], SKIN, 10)
    C.line([(74, 60), (58, ay - (10 if upper else -10))], SKIN, 10)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("tugperson1.png")
def tug_upper(name):
    return tug_person(True)


@art("tugperson2.png")
def tug_lower(name):
    return tug_person(False)


def sweat(k):
    w, h = 34, 42
    C = Canvas(w, h)
    dy = 0 if k == 1 else 6
    C.poly([(w / 2, 4 + dy), (w / 2 + 9, 20 + dy), (w / 2 - 9, 20 + dy)], fill=(130, 200, 245))
    C.circle(w / 2, 22 + dy, 9.5, fill=(130, 200, 245))
    C.circle(w / 2 - 3, 20 + dy, 3, fill="white")
    return C.image()


@art("sweat1.png", "sweat2.png")
def sweats(name):
    return sweat(int(name[5]))


# -- paper-roll race -------------------------------------------------------------------
PAPER_W, PAPER_H, ROLL = 380, 120, 150


@art("VSbg1.png")
def paper_bg(name):
    # scaled to the visible height; the upper player's half is blue, the lower player's coral, as
    # their digits on the score plate
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h // 2, lighter("blue", 0.55), lighter("blue", 0.75)), 0, 0)
    C.paste(gradient(w, h - h // 2, lighter("coral", 0.75), lighter("coral", 0.55)), 0, h // 2)
    for y in range(0, h, 60):
        C.line([(0, y), (w, y)], (255, 255, 255, 140), 3, round_caps=False)
    for x in range(0, w, 60):
        C.line([(x, 0), (x, h)], (255, 255, 255, 140), 3, round_caps=False)
    C.rect(0, h / 2 - 2, w, h / 2 + 2, c("purple", 120))
    C.rrect(150, h / 2 - 70, 330, h / 2 - 34, 16, fill=(255, 255, 255, 150))
    C.rrect(150, h / 2 + 34, 330, h / 2 + 70, 16, fill=(255, 255, 255, 150))
    return C.image()


@art("frame1_up.png", "frame1_down.png")
def holder_arm(name):
    w, h = 96, 40
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 8, w - 4, h - 8, 10, fill=(196, 206, 220))
    C.end(shadow=SMALL_SHADOW)
    C.rect(10, 12, w - 10, 16, (255, 255, 255, 170))
    return C.image()


@art("frame2_up.png", "frame2_down.png")
def holder_plate(name):
    w, h = 70, 110
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 6, w - 6, h - 6, 16, fill=(170, 180, 196))
    C.end(shadow=SMALL_SHADOW)
    C.circle(w / 2, 24, 6, fill="grey_d")
    C.circle(w / 2, h - 24, 6, fill="grey_d")
    return C.image()


@art("ellipsebig.png")
def roll_end(name):
    C = Canvas(ROLL, ROLL)
    C.begin()
    C.circle(ROLL / 2, ROLL / 2, ROLL / 2 - 4, fill="white")
    C.end(shadow=SMALL_SHADOW)
    for r in range(20, ROLL // 2 - 6, 10):
        C.circle(ROLL / 2, ROLL / 2, r, outline="grey_l", width=2)
    return C.image()


@art("ellipsesmall.png")
def roll_core(name):
    C = Canvas(56, 56)
    C.circle(28, 28, 24, fill="wood")
    C.circle(28, 28, 13, fill="wood_d")
    return C.image()


def paper(direction):
    C = Canvas(PAPER_W, PAPER_H)
    C.begin()
    C.rect(0, 6, PAPER_W, PAPER_H - 6, "white")
    C.end(shadow=SMALL_SHADOW)
    for x in range(12, PAPER_W, 24):
        for y in (16, PAPER_H - 16):
            C.circle(x, y, 2.5, fill="grey_l")
    arrow_x = PAPER_W - 70 if direction > 0 else 70
    C.poly([(arrow_x + direction * 30, PAPER_H / 2), (arrow_x - direction * 10, PAPER_H / 2 - 24),
            (arrow_x - direction * 10, PAPER_H / 2 + 24)], fill=c("purple", 90))
    return C.image()


@art("paper_up.png")
def paper_up(name):
    return paper(1)


@art("paper_down.png")
def paper_down(name):
    return paper(-1)


@art("paperbg.png")
def paper_side(name):
    C = Canvas(ROLL, PAPER_H)
    C.rect(0, 0, ROLL, PAPER_H, (246, 242, 232))
    for x in range(10, ROLL, 14):
        C.line([(x, 0), (x, PAPER_H)], (226, 220, 206), 2, round_caps=False)
    return C.image()


@art("dashed.png")
def dashed(name):
    C = Canvas(6, 100)
    for y in range(4, 100, 14):
        C.rrect(1, y, 5, y + 8, 2, fill="grey")
    return C.image()
