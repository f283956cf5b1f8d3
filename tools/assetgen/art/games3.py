"""Course 3 and the candy game: candies, bubbles, app icons, stairs, numbers, fruit column, fruit pairs."""
import math
import random

from PIL import ImageOps

from gfx import Canvas, gradient, darker, lighter, c, mix, rotate
from . import art
from .common import (SHADOW, SMALL_SHADOW, button, round_button, panel, icon_check, icon_cross, face, pill)
from .games1 import SKIN, prompt_card, finger

CANDY = {"red": (236, 84, 100), "gray": (150, 158, 174), "green": (110, 196, 110), "purple": (156, 110, 214)}


# -- level 12: candy colour flip ------------------------------------------------------
@art("candybg.png")
def candy_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (255, 228, 236), (255, 244, 232)), 0, 0)
    for i in range(-4, 16):
        x = i * 48
        C.poly([(x, 0), (x + 20, 0), (x + 20 + 240, h), (x + 240, h)], fill=(255, 255, 255, 70))
    C.rrect(20, 150, w - 20, h - 130, 40, fill=(255, 255, 255, 110))
    return C.image()


# Each colour has its own shape and pattern, so a player who cannot tell the colours apart still
# tells the kinds apart: a round sweet with a swirl (red), a square toffee with stripes (gray), a
# star with dots (green), a heart with a ring (purple).
def candy_round(C, col):
    C.poly([(18, 42), (2, 26), (6, 42), (2, 58)], fill=darker(col, 0.1))
    C.poly([(66, 42), (82, 26), (78, 42), (82, 58)], fill=darker(col, 0.1))
    C.circle(42, 42, 28, fill=darker(col, 0.3))
    C.circle(42, 42, 25, fill=col)


def candy_round_pattern(C, col):
    for i in range(3):
        C.arc(42, 42, 7 + i * 6, 200 + i * 30, 340 + i * 30, (255, 255, 255, 230), 4)


def candy_square(C, col):
    C.poly([(42, 12), (30, 2), (42, 6), (54, 2)], fill=darker(col, 0.1))
    C.poly([(42, 72), (30, 82), (42, 78), (54, 82)], fill=darker(col, 0.1))
    C.rrect(14, 12, 70, 72, 10, fill=darker(col, 0.3))
    C.rrect(17, 15, 67, 69, 8, fill=col)


def candy_square_pattern(C, col):
    for x in (-8, 12, 32):
        C.line([(16 + x, 70), (38 + x, 14)], (255, 255, 255, 220), 6)


def candy_star(C, col):
    C.star(42, 45, 42, col, inner=0.55, outline=darker(col, 0.3), width=4)


def candy_star_pattern(C, col):
    C.circle(42, 46, 7, fill=(255, 255, 255, 235))
    for i in range(5):
        a = math.radians(-90 + 36 + i * 72)
        C.circle(42 + 15 * math.cos(a), 46 + 15 * math.sin(a), 3.5, fill=(255, 255, 255, 235))


def heart(C, cx, cy, r, fill):
    C.circle(cx - r * 0.5, cy - r * 0.25, r * 0.56, fill=fill)
    C.circle(cx + r * 0.5, cy - r * 0.25, r * 0.56, fill=fill)
    C.poly([(cx - r * 1.03, cy - r * 0.05), (cx + r * 1.03, cy - r * 0.05), (cx, cy + r * 0.98)], fill=fill)


def candy_heart(C, col):
    heart(C, 42, 42, 38, darker(col, 0.3))
    heart(C, 42, 42, 33, col)


def candy_heart_pattern(C, col):
    C.circle(42, 40, 11, outline=(255, 255, 255, 235), width=5)


CANDY_LOOK = {"red": (candy_round, candy_round_pattern), "gray": (candy_square, candy_square_pattern),
              "green": (candy_star, candy_star_pattern), "purple": (candy_heart, candy_heart_pattern)}


def candy(name):
    col = CANDY[name]
    body, pattern = CANDY_LOOK[name]
    w, h = 84, 84
    C = Canvas(w, h)
    C.begin()
    body(C, col)
    inside = C.mask()
    C.end(shadow=SMALL_SHADOW)
    C.begin()
    pattern(C, col)
    C.end(clip=inside)
    C.ellipse(26, 22, 40, 31, fill=(255, 255, 255, 150))
    return C.image()


@art("candyred.png", "candygray.png", "candygreen.png", "candypurple.png")
def candies(name):
    return candy(name[5:-4])


def splash(col, k):
    s = 104
    C = Canvas(s, s)
    rnd = random.Random(k * 7 + len(col))
    C.circle(s / 2, s / 2, 26, fill=c(col, 210))
    for i in range(9):
        a = math.radians(i * 40 + rnd.uniform(-12, 12) + k * 17)
        r = rnd.uniform(30, 44)
        C.circle(s / 2 + r * math.cos(a), s / 2 + r * math.sin(a), rnd.uniform(5, 10), fill=c(col, 200))
        C.line([(s / 2, s / 2), (s / 2 + r * 0.8 * math.cos(a), s / 2 + r * 0.8 * math.sin(a))], c(col, 200), 8)
    return C.image()


@art(*["%s%d.png" % (k, i) for k in CANDY for i in (1, 2)])
def splashes(name):
    return splash(CANDY[name[:-5]], int(name[-5]))


# -- level 13: bubbles --------------------------------------------------------------
@art("paopao.png")
def bath_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (206, 236, 250), (236, 248, 252)), 0, 0)
    rnd = random.Random(131)
    for _ in range(40):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(6, 26)
        C.circle(x, y, r, outline=(255, 255, 255, 160), width=2)
    bath_front(C, w, h)
    return C.image()


def bath_front(C, w, h):
    """The tub's rim and front at the foot of the screen, foam heaped along the rim."""
    C.paste(gradient(w, 66, (150, 208, 236), (104, 172, 214)), 0, h - 66)
    C.rect(0, h - 78, w, h - 66, (255, 255, 255))
    C.rect(0, h - 66, w, h - 62, (120, 170, 206))
    C.rect(0, h - 54, w, h - 50, (196, 232, 248))
    for x in range(24, w, 48):
        C.circle(x, h - 30, 5, fill=(196, 232, 248))
        C.circle(x, h - 30, 2, fill=(120, 170, 206))
    rnd = random.Random(137)
    for i in range(16):
        x = i * 32 + rnd.uniform(-6, 6)
        r = rnd.uniform(16, 26)
        C.circle(x, h - 80 - r * 0.35, r, fill=(255, 255, 255), outline=(206, 230, 244), width=2)
    for _ in range(22):
        x, r = rnd.uniform(0, w), rnd.uniform(3, 9)
        C.circle(x, h - 86 - rnd.uniform(0, 22), r, fill=(255, 255, 255, 230), outline=(170, 214, 238), width=1.5)


def bubble(layers):
    # A whole bubble hides the burst picture beneath it; each layer adds a ring and a count, so
    # thicker bubbles read apart without their colours.
    s = 102
    C = Canvas(s, s)
    C.circle(s / 2, s / 2, 46, fill=(206, 238, 252, 236))
    C.circle(s / 2 + 4, s / 2 + 6, 34, fill=(226, 246, 255, 200))
    ring = [(120, 190, 230), (150, 110, 210), (220, 70, 90)]
    for i in range(layers):
        C.circle(s / 2, s / 2, 46 - i * 8, outline=ring[i], width=5)
    C.ellipse(24, 20, 50, 38, fill=(255, 255, 255, 220))
    C.circle(70, 70, 5, fill=(255, 255, 255, 190))
    if layers > 1:
        C.text(s / 2, s / 2 + 4, "x%d" % layers, 24, fill=darker(ring[layers - 1], 0.2), stroke=3,
               stroke_fill="white")
    return C.image()


@art("Bubble1.png", "Bubble2.png", "Bubble3.png")
def bubbles(name):
    return bubble(int(name[6]))


@art("Bubble_broken.png")
def bubble_broken(name):
    s = 102
    C = Canvas(s, s)
    for i in range(10):
        a = math.radians(i * 36)
        x, y = s / 2 + 34 * math.cos(a), s / 2 + 34 * math.sin(a)
        C.line([(s / 2 + 18 * math.cos(a), s / 2 + 18 * math.sin(a)), (x, y)], (150, 200, 230, 200), 4)
        C.circle(x, y, 4, fill=(150, 200, 230, 220))
    C.circle(s / 2, s / 2, 10, fill=(200, 232, 250, 200))
    return C.image()


# -- level 14: app badge clearing -------------------------------------------------------
APP_COLS = ["blue", "green", "coral", "purple"]


def app_symbol(C, k, x, y, s):
    if k == 1:    # chat
        C.rrect(x - s * 0.3, y - s * 0.22, x + s * 0.3, y + s * 0.14, s * 0.1, fill="white")
        C.poly([(x - s * 0.16, y + s * 0.12), (x - s * 0.22, y + s * 0.3), (x, y + s * 0.12)], fill="white")
    elif k == 2:  # mail
        C.rect(x - s * 0.3, y - s * 0.2, x + s * 0.3, y + s * 0.2, "white")
        C.line([(x - s * 0.3, y - s * 0.2), (x, y + s * 0.04), (x + s * 0.3, y - s * 0.2)], "green_d", s * 0.05)
    elif k == 3:  # camera
        C.rrect(x - s * 0.32, y - s * 0.18, x + s * 0.32, y + s * 0.22, s * 0.08, fill="white")
        C.rect(x - s * 0.1, y - s * 0.26, x + s * 0.1, y - s * 0.16, "white")
        C.circle(x, y + s * 0.02, s * 0.12, fill="coral_d")
    else:         # music
        C.circle(x - s * 0.1, y + s * 0.16, s * 0.1, fill="white")
        C.line([(x - s * 0.02, y + s * 0.16), (x - s * 0.02, y - s * 0.24), (x + s * 0.2, y - s * 0.16)], "white", s * 0.06)


def app_icon(k, mood):
    s = 134
    C = Canvas(s, s)
    col = APP_COLS[k - 1]
    if mood == "sad":
        col = mix(col, "grey", 0.45)
    C.begin()
    C.rrect(10, 10, s - 10, s - 10, 30, fill=col)
    C.end(shadow=SHADOW)
    C.rrect(10, 10, s - 10, s - 10, 30, outline=(255, 255, 255, 140), width=3)
    app_symbol(C, k, s / 2, 46, 70)
    C.circle(s / 2, 92, 24, fill=(255, 255, 255, 230))
    face(C, s / 2, 92, 22, "happy" if mood == "happy" else "sad")
    return C.image()


@art("tubiao.png", "tubiao2.png", "tubiao3.png", "tubiao4.png",
     "tubiao_sad.png", "tubiao2_sad.png", "tubiao3_sad.png", "tubiao4_sad.png")
def app_icons(name):
    stem = name[:-4]
    mood = "sad" if stem.endswith("_sad") else "happy"
    stem = stem.replace("_sad", "")
    k = int(stem[6:]) if len(stem) > 6 else 1
    return app_icon(k, mood)


@art("tubiao-tishi.png")
def app_badge(name):
    # the notice count is drawn on it in white
    d = 52
    C = Canvas(d, d)
    C.begin()
    C.circle(d / 2, d / 2, 22, fill="red")
    C.end(shadow=SMALL_SHADOW)
    C.circle(d / 2, d / 2, 22, outline="white", width=3)
    return C.image()


@art("tubiao-shanchu.png")
def app_delete(name):
    d = 52
    C = Canvas(d, d)
    C.begin()
    C.circle(d / 2, d / 2, 22, fill="grey_d")
    C.end(shadow=SMALL_SHADOW)
    C.circle(d / 2, d / 2, 22, outline="white", width=3)
    icon_cross(C, d / 2, d / 2, 36)
    return C.image()


def chalk_mark(ok):
    s = 120
    C = Canvas(s, s)
    col = (140, 230, 140) if ok else (255, 110, 110)
    C.circle(s / 2, s / 2, 50, outline=c(col, 230), width=7)
    (icon_check if ok else icon_cross)(C, s / 2, s / 2, 96, c(col, 240))
    return C.image()


@art("blackboard_wrong.png")
def mark_wrong(name):
    return chalk_mark(False)


@art("blackboard_right.png")
def mark_right(name):
    return chalk_mark(True)


# -- level 15: stair climbing ------------------------------------------------------------
STEP_W, STEP_H = 64, 44


@art("level12bg.png")
def stair_wall(name):
    # anchored at the lower left and not scaled; it sinks 20 units per step, so it is tall
    w, h = 480, 1320
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (232, 222, 246), (250, 238, 226)), 0, 0)
    for x in range(0, w, 40):
        C.rect(x, 0, x + 20, h, (255, 255, 255, 40))
    rnd = random.Random(150)
    for i in range(8):
        x = 40 + (i % 3) * 150 + rnd.uniform(-10, 10)
        y = 60 + i * 150
        col = ["teal", "coral", "sun", "blue"][i % 4]
        C.begin()
        C.rrect(x, y, x + 90, y + 70, 8, fill="white")
        C.end(shadow=SMALL_SHADOW)
        C.rrect(x + 8, y + 8, x + 82, y + 62, 4, fill=lighter(col, 0.4))
        C.circle(x + 30, y + 30, 10, fill=col)
        C.poly([(x + 12, y + 60), (x + 44, y + 34), (x + 80, y + 60)], fill=col)
    C.rect(0, h - 60, w, h, (214, 196, 176))
    return C.image()


@art("floor.png")
def floor(name):
    w, h = 480, 42
    C = Canvas(w, h)
    C.rect(0, 0, w, h, "wood")
    C.rect(0, 0, w, 8, "wood_d")
    for x in range(0, w, 80):
        C.line([(x, 8), (x, h)], darker("wood", 0.12), 2, round_caps=False)
    return C.image()


def step_block(w, h):
    C = Canvas(w, h)
    C.rect(0, 0, w, h, (236, 206, 164))
    C.rect(0, 0, w, 9, "wood_d")
    C.rect(0, h - 4, w, h, darker((236, 206, 164), 0.12))
    C.line([(w - 1, 0), (w - 1, h)], darker((236, 206, 164), 0.15), 2, round_caps=False)
    return C.image()


@art("floor_short.png")
def step(name):
    return step_block(STEP_W, STEP_H)


@art("floor_long.png")
def landing(name):
    return step_block(230, STEP_H)


@art("door.png")
def door(name):
    w, h = 92, 152
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 4, w - 4, h, 10, fill="wood_d")
    C.end(shadow=SMALL_SHADOW)
    C.rrect(12, 12, w - 12, h, 6, fill="teal")
    C.rrect(22, 24, w - 22, 70, 6, fill=lighter("teal", 0.25))
    C.rrect(22, 82, w - 22, h - 12, 6, fill=lighter("teal", 0.25))
    C.circle(w - 22, 88, 6, fill="sun")
    return C.image()


def boy(pose):
    w, h = 76, 128
    C = Canvas(w, h)
    C.begin()
    legs = {"stand": (0, 0), "step": (12, -4), "step0": (-4, 12), "touch": (0, 0), "open": (0, 0)}[pose]
    C.line([(w / 2 - 8, 86), (w / 2 - 8 + legs[0] * 0.4, h - 8 - max(0, legs[0]))], "blue_d", 11)
    C.line([(w / 2 + 8, 86), (w / 2 + 8 + legs[1] * 0.4, h - 8 - max(0, legs[1]))], "blue_d", 11)
    C.ellipse(w / 2 - 20 + legs[0] * 0.4, h - 14 - max(0, legs[0]), w / 2 + legs[0] * 0.4, h - 2 - max(0, legs[0]), fill="ink")
    C.ellipse(w / 2 + legs[1] * 0.4, h - 14 - max(0, legs[1]), w / 2 + 20 + legs[1] * 0.4, h - 2 - max(0, legs[1]), fill="ink")
    C.rrect(w / 2 - 18, 44, w / 2 + 18, 92, 12, fill="sun_d")
    if pose == "open":
        C.line([(w / 2 - 16, 52), (6, 24)], "sun_d", 9)
        C.line([(w / 2 + 16, 52), (w - 6, 24)], "sun_d", 9)
    elif pose == "touch":
        C.line([(w / 2 - 16, 54), (w / 2 - 22, 84)], "sun_d", 9)
        C.line([(w / 2 + 16, 54), (w - 8, 40)], "sun_d", 9)
    else:
        C.line([(w / 2 - 16, 54), (w / 2 - 24 + legs[1] * 0.3, 84)], "sun_d", 9)
        C.line([(w / 2 + 16, 54), (w / 2 + 24 + legs[0] * 0.3, 84)], "sun_d", 9)
    C.circle(w / 2, 26, 22, fill=SKIN)
    C.pieslice(w / 2, 22, 23, 180, 360, "brown")
    C.end(shadow=SMALL_SHADOW)
    face(C, w / 2 + 4, 32, 14, {"touch": "shock", "open": "happy"}.get(pose, "happy"))
    if pose == "touch":
        for x, y in ((12, 8), (w - 10, 12)):
            C.star(x, y, 8, "sun", inner=0.4)
    return C.image()


@art("boy.png", "boy_step.png", "boy_step0.png", "boy_touch.png", "boy_opengood.png")
def boys(name):
    pose = {"boy.png": "stand", "boy_step.png": "step", "boy_step0.png": "step0", "boy_touch.png": "touch",
            "boy_opengood.png": "open"}[name]
    return boy(pose)


def foot(C, x, y, s, col="white", mirror_it=False):
    sx = -1 if mirror_it else 1
    C.ellipse(x - s * 0.16, y - s * 0.1, x + s * 0.16, y + s * 0.4, fill=col)
    for i, (dx, r) in enumerate(((-0.12, 0.07), (-0.02, 0.06), (0.07, 0.05), (0.14, 0.045))):
        C.circle(x + sx * dx * s, y - s * 0.22 + abs(dx) * s * 0.3, r * s, fill=col)


def foot_button(side):
    w, h = 206, 114
    col = c("blue") if side == "L" else c("coral")
    C = Canvas(w, h)
    C.begin()
    pill(C, 6, 6, w - 6, h - 8, col, r=30, lip=7)
    C.end(shadow=SHADOW)
    foot(C, 56, h / 2 - 6, 60, "white", mirror_it=(side == "L"))
    C.text(136, h / 2 - 4, "Left" if side == "L" else "Right", 26, stroke=2, stroke_fill=darker(col, 0.3))
    return C.image()


@art("lv12button_left.png")
def foot_left(name):
    return foot_button("L")


@art("lv12button_right.png")
def foot_right(name):
    return foot_button("R")


def stairs_prompt_scene(C, k):
    for i in range(4):
        C.rect(120 + i * 40, 200 - i * 26, 160 + i * 40, 200 - i * 26 + 26, (236, 206, 164))
    C.rect(280, 122, 330, 200, "teal")
    for i, side in enumerate("LR"):
        x = 120 + i * 180
        col = "blue" if side == "L" else "coral"
        lit = (k == 1) == (side == "L")
        C.rrect(x - 50, 214, x + 50, 250, 16, fill=col if lit else "grey_l")
        C.text(x, 232, "Left" if side == "L" else "Right", 16, fill="white" if lit else "grey_d")
    finger(C, 120 if k == 1 else 300, 210, 36, True)


@art("prompt2_1.png", "prompt2_2.png")
def prompt2(name):
    return prompt_card("Climb the stairs", "Left, right, left... one tap per step.", stairs_prompt_scene,
                       int(name[8]))


# -- level 16: ascending numbers ------------------------------------------------------
@art("blackboardbg.png")
def blackboard(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.rect(0, 0, w, h, "wood_d")
    C.rrect(14, 14, w - 14, h - 14, 18, fill=(54, 96, 80))
    rnd = random.Random(161)
    for _ in range(30):
        x, y = rnd.uniform(30, w - 30), rnd.uniform(30, h - 30)
        C.line([(x, y), (x + rnd.uniform(-40, 40), y + rnd.uniform(-6, 6))], (255, 255, 255, 18), 6)
    C.rect(0, h - 60, w, h - 40, "wood")
    C.rrect(60, h - 70, 110, h - 58, 4, fill="white")
    C.rrect(130, h - 70, 160, h - 58, 4, fill="sun")
    return C.image()


@art("numButton.png")
def num_button(name):
    s = 86
    C = Canvas(s, s)
    C.circle(s / 2, s / 2, 38, fill=(255, 255, 255, 50))
    C.circle(s / 2, s / 2, 38, outline=(255, 255, 255, 230), width=5)
    C.circle(s / 2, s / 2, 31, outline=(255, 255, 255, 90), width=2)
    return C.image()


# -- level 17 and 18: fruit -----------------------------------------------------------
def leaf(C, x, y, s, ang=-30, col="green"):
    a = math.radians(ang)
    dx, dy = math.cos(a) * s, math.sin(a) * s
    C.poly([(x, y), (x + dx * 0.5 - dy * 0.3, y + dy * 0.5 + dx * 0.3), (x + dx, y + dy),
            (x + dx * 0.5 + dy * 0.3, y + dy * 0.5 - dx * 0.3)], fill=col)


def draw_fruit(C, kind, x, y, s):
    r = s * 0.4
    if kind == "apple":
        C.circle(x - r * 0.35, y + r * 0.1, r * 0.8, fill="red")
        C.circle(x + r * 0.35, y + r * 0.1, r * 0.8, fill="red")
        C.line([(x, y - r * 0.6), (x + r * 0.1, y - r * 1.0)], "brown", s * 0.05)
        leaf(C, x + r * 0.1, y - r * 0.85, s * 0.28)
        C.ellipse(x - r * 0.7, y - r * 0.4, x - r * 0.3, y, fill=(255, 255, 255, 120))
    elif kind == "cherry":
        for dx in (-0.45, 0.4):
            C.circle(x + dx * r, y + r * 0.45, r * 0.5, fill="red_d")
            C.circle(x + dx * r - r * 0.15, y + r * 0.3, r * 0.12, fill=(255, 255, 255, 140))
        C.line([(x - 0.45 * r, y), (x + r * 0.1, y - r * 0.9), (x + 0.4 * r, y)], "green_d", s * 0.04)
        leaf(C, x + r * 0.1, y - r * 0.9, s * 0.3, -20)
    elif kind == "grape":
        for i, (dx, dy) in enumerate(((-0.5, -0.4), (0, -0.4), (0.5, -0.4), (-0.25, 0.05), (0.25, 0.05), (0, 0.5),
                                      (-0.5, 0.45), (0.5, 0.45))):
            C.circle(x + dx * r, y + dy * r + r * 0.2, r * 0.3, fill="purple")
            C.circle(x + dx * r - r * 0.08, y + dy * r + r * 0.12, r * 0.08, fill=(255, 255, 255, 130))
        leaf(C, x, y - r * 0.75, s * 0.3, -40)
    elif kind == "orange":
        C.circle(x, y + r * 0.05, r * 0.95, fill="orange")
        C.circle(x, y + r * 0.05, r * 0.95, outline=darker("orange", 0.12), width=2)
        for i in range(5):
            C.circle(x - r * 0.3 + i * 0.15 * r, y - r * 0.2 + (i % 2) * r * 0.3, r * 0.05, fill=darker("orange", 0.1))
        leaf(C, x, y - r * 0.85, s * 0.26, -30)
    elif kind == "pear":
        C.circle(x, y + r * 0.35, r * 0.7, fill=(190, 214, 90))
        C.circle(x, y - r * 0.25, r * 0.45, fill=(190, 214, 90))
        C.line([(x, y - r * 0.65), (x + r * 0.1, y - r * 1.0)], "brown", s * 0.05)
        leaf(C, x + r * 0.1, y - r * 0.9, s * 0.24, -10)
    elif kind == "watermelon":
        C.pieslice(x, y - r * 0.2, r * 1.0, 0, 180, "green_d")
        C.pieslice(x, y - r * 0.2, r * 0.88, 0, 180, "white")
        C.pieslice(x, y - r * 0.2, r * 0.8, 0, 180, "red")
        for i in range(5):
            a = math.radians(25 + i * 32)
            C.ellipse(x + r * 0.5 * math.cos(a) - 3, y - r * 0.2 + r * 0.5 * math.sin(a) - 5,
                      x + r * 0.5 * math.cos(a) + 3, y - r * 0.2 + r * 0.5 * math.sin(a) + 5, fill="ink")
    elif kind == "strawberry":
        C.poly([(x - r * 0.85, y - r * 0.35), (x + r * 0.85, y - r * 0.35), (x, y + r * 0.95)], fill="red")
        C.circle(x - r * 0.42, y - r * 0.3, r * 0.45, fill="red")
        C.circle(x + r * 0.42, y - r * 0.3, r * 0.45, fill="red")
        for i in range(8):
            C.ellipse(x - r * 0.5 + (i % 3) * r * 0.45 - 2, y - r * 0.2 + (i // 3) * r * 0.35 - 3,
                      x - r * 0.5 + (i % 3) * r * 0.45 + 2, y - r * 0.2 + (i // 3) * r * 0.35 + 3, fill="sun")
        for ang in (-150, -90, -30):
            leaf(C, x, y - r * 0.6, s * 0.22, ang)
    elif kind == "banana":
        # a dark rim under the yellow keeps the crescent readable without its colour
        C.arc(x + r * 0.2, y - r * 0.6, r * 1.1, 98, 202, darker("sun", 0.45), s * 0.27)
        C.arc(x + r * 0.2, y - r * 0.6, r * 1.1, 100, 200, "sun", s * 0.2)
        C.arc(x + r * 0.2, y - r * 0.6, r * 1.1, 100, 200, darker("sun", 0.2), s * 0.04)
        C.circle(x - r * 0.95, y - r * 0.5, s * 0.06, fill="brown")
    elif kind == "kiwi":
        C.circle(x, y, r * 0.95, fill="brown")
        C.circle(x, y, r * 0.82, fill=(150, 200, 80))
        C.circle(x, y, r * 0.3, fill=(236, 240, 200))
        for i in range(10):
            a = math.radians(i * 36)
            C.ellipse(x + r * 0.5 * math.cos(a) - 2, y + r * 0.5 * math.sin(a) - 3,
                      x + r * 0.5 * math.cos(a) + 2, y + r * 0.5 * math.sin(a) + 3, fill="ink")
    elif kind == "peach":
        C.circle(x, y + r * 0.08, r * 0.9, fill=(255, 170, 140))
        C.circle(x, y + r * 0.08, r * 0.9, outline=(200, 100, 80), width=3)
        C.arc(x + r * 0.1, y + r * 0.05, r * 0.7, 240, 300, (236, 130, 110), s * 0.04)
        leaf(C, x, y - r * 0.8, s * 0.3, -20)


FRUIT_NAMES = ["apple", "cherry", "grape", "orange", "pear", "watermelon"]
PAIR_FRUITS = {1: ("strawberry", "pink"), 2: ("banana", "sun"), 3: ("kiwi", "green"), 4: ("peach", "coral")}


def fruit(kind, s=112):
    C = Canvas(s, s)
    C.begin()
    draw_fruit(C, kind, s / 2, s / 2 + 4, s * 0.95)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art(*[n + ".png" for n in FRUIT_NAMES])
def fruits(name):
    return fruit(name[:-4])


@art(*[n + "Button.png" for n in FRUIT_NAMES])
def fruit_buttons(name):
    kind = name[:-10]
    w, h = 114, 102
    C = Canvas(w, h)
    C.begin()
    pill(C, 5, 5, w - 5, h - 6, lighter("teal", 0.55), r=24, lip=6, outline=False)
    C.end(shadow=SMALL_SHADOW)
    C.rrect(5, 5, w - 5, h - 6, 24, outline="teal", width=3)
    draw_fruit(C, kind, w / 2, h / 2 - 2, 70)
    return C.image()


@art("level16bg.png")
def market_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (255, 244, 214), (250, 236, 214)), 0, 0)
    # an awning at the top and a crate counter at the bottom
    for i in range(10):
        col = "coral" if i % 2 == 0 else "white"
        C.rect(i * 48, 0, i * 48 + 48, 120, col)
        C.pieslice(i * 48 + 24, 120, 24, 0, 180, col)
    # the counter holds both rows of buttons down to a 720-high view, where it is squeezed most
    C.rect(0, h - 300, w, h, "wood")
    for i in range(4):
        C.rect(0, h - 300 + i * 75, w, h - 296 + i * 75, "wood_d")
    C.rrect(190, 110, 290, h - 290, 40, fill=(255, 255, 255, 120))
    return C.image()


@art("eliminate1.png", "eliminate2.png", "eliminate3.png", "eliminate4.png")
def pair_fruits(name):
    kind, col = PAIR_FRUITS[int(name[9])]
    s = 102
    C = Canvas(s, s)
    C.begin()
    C.circle(s / 2, s / 2, 44, fill=lighter(col, 0.6))
    C.end(shadow=SMALL_SHADOW)
    C.circle(s / 2, s / 2, 44, outline=col, width=4)
    draw_fruit(C, kind, s / 2, s / 2 + 2, 78)
    return C.image()


@art("fruitaction.png")
def fruit_action(name):
    s = 112
    C = Canvas(s, s)
    for i in range(8):
        a = math.radians(i * 45)
        C.line([(s / 2 + 20 * math.cos(a), s / 2 + 20 * math.sin(a)),
                (s / 2 + 48 * math.cos(a), s / 2 + 48 * math.sin(a))], "sun", 6)
    C.star(s / 2, s / 2, 24, "white", inner=0.45, points=4)
    C.circle(s / 2, s / 2, 8, fill="sun")
    return C.image()
