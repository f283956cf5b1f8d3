"""Course 1: hand washing, headphone sorting, balance walk, pencil trimming, brush count, charging."""
import math
import random

from PIL import Image, ImageOps

from gfx import Canvas, gradient, darker, lighter, c, mix, rotate, scaled, design_size, to_px
from . import art, get
from .common import (SHADOW, SMALL_SHADOW, button, round_button, panel, plate, banner, big_text, icon_check,
                     icon_cross, icon_clock, icon_star, face)

SKIN = (255, 214, 180)
SKIN_D = (232, 170, 130)


def mirror(img):
    return ImageOps.mirror(img)


def plus_time(text, colour="green"):
    w, h = 150, 70
    C = Canvas(w, h)
    C.begin()
    C.rrect(8, 8, w - 8, h - 10, 24, fill=colour)
    C.rrect(8, 8, w - 8, h - 10, 24, outline="white", width=3)
    C.end(shadow=SMALL_SHADOW)
    C.text(w / 2, (h - 2) / 2, text, 30, stroke=2, stroke_fill=darker(colour, 0.3))
    return C.image()


def verdict(ok):
    d = 170
    C = Canvas(d, d)
    col = "green" if ok else "red"
    C.begin()
    C.circle(d / 2, d / 2, d / 2 - 10, fill=col)
    C.circle(d / 2, d / 2, d / 2 - 10, outline="white", width=6)
    C.end(shadow=SHADOW)
    (icon_check if ok else icon_cross)(C, d / 2, d / 2, d * 0.7)
    return C.image()


@art("res1right.png", "res2right.png")
def res_right(name):
    return verdict(True)


@art("res1wrong.png", "res2wrong.png")
def res_wrong(name):
    return verdict(False)


@art("game2_onesecond.png", "game3_onesecond.png", "onesecond.png")
def one_second(name):
    return plus_time("+1 s", "green")


@art("game1_onesecond.png")
def one_second_low(name):
    # Course 1 shows it at three quarters of the height, just under the brush game's number, and
    # lets it rise 50: the pill sits 80 below the picture's middle so it never covers the number.
    pill = plus_time("+1 s", "green")
    img = Image.new("RGBA", (pill.width, pill.height + to_px(160)), (0, 0, 0, 0))
    img.paste(pill, (0, to_px(160)))
    return img


@art("game1_threesecond.png")
def three_second(name):
    return plus_time("+3 s", "blue")


# -- tiled bathroom wall --------------------------------------------------------
@art("gamelevel7_bg.png")
def tiles_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (214, 238, 244), (236, 246, 246)), 0, 0)
    t = 60
    for y in range(0, h, t):
        C.line([(0, y), (w, y)], (255, 255, 255, 150), 3, round_caps=False)
    for x in range(0, w + 1, t):
        C.line([(x, 0), (x, h)], (255, 255, 255, 150), 3, round_caps=False)
    rnd = random.Random(71)
    for _ in range(10):
        x = rnd.randrange(0, 8) * t
        y = rnd.randrange(0, 14) * t
        C.rect(x + 2, y + 2, x + t - 1, y + t - 1, (126, 200, 220, 60))
    wall_decor(C, w, t)
    C.rect(0, h - 40, w, h, (190, 220, 226))
    return C.image()


def wall_decor(C, w, t):
    """Patterned tiles above a mosaic border, high on the wall: on a tall screen the wall above the
    pieces of the games that stand at its foot shows them instead of plain tiles."""
    for row in (3, 4):
        for col in range(w // t):
            if (row + col) % 2:
                continue
            cx, cy = col * t + t / 2, row * t + t / 2
            C.rect(cx - t / 2 + 2, cy - t / 2 + 2, cx + t / 2 - 1, cy + t / 2 - 1, (244, 250, 250, 200))
            C.star(cx, cy, 14, (126, 200, 220, 150), inner=0.45, points=4, rot=45)
            C.circle(cx, cy, 4, fill=(255, 205, 86, 170))
    y0, y1 = 5 * t + 2, 5 * t + 34
    C.rect(0, y0, w, y1, (236, 246, 246))
    C.rect(0, y0, w, y0 + 3, (120, 186, 200))
    C.rect(0, y1 - 3, w, y1, (120, 186, 200))
    colours = [(63, 184, 175, 200), (255, 133, 112, 190), (255, 205, 86, 200)]
    for i in range(w // 16 + 1):
        x = i * 16 + 8
        C.poly([(x, y0 + 6), (x + 8, (y0 + y1) / 2), (x, y1 - 6), (x - 8, (y0 + y1) / 2)],
               fill=colours[i % 3])


# -- level 1: hand washing ------------------------------------------------------
def draw_phone_icon(C, x, y, s, body="ink", screen="sky"):
    w, h = s * 0.56, s
    C.rrect(x - w / 2, y - h / 2, x + w / 2, y + h / 2, s * 0.1, fill=body)
    C.rrect(x - w / 2 + s * 0.05, y - h / 2 + s * 0.1, x + w / 2 - s * 0.05, y + h / 2 - s * 0.14, s * 0.04,
            fill=screen)
    C.circle(x, y + h / 2 - s * 0.07, s * 0.035, fill="grey")


def draw_wallet(C, x, y, s, col="brown"):
    w, h = s, s * 0.72
    C.rrect(x - w / 2, y - h / 2, x + w / 2, y + h / 2, s * 0.12, fill=col)
    C.rrect(x - w / 2, y - h / 2, x + w / 2, y - h * 0.1, s * 0.12, fill=lighter(col, 0.2))
    C.rrect(x + w * 0.12, y - h * 0.12, x + w / 2 + s * 0.04, y + h * 0.18, s * 0.08, fill=darker(col, 0.2))
    C.circle(x + w * 0.32, y + h * 0.03, s * 0.05, fill="sun")
    C.line([(x - w / 2 + s * 0.08, y + h * 0.34), (x + w * 0.05, y + h * 0.34)], lighter(col, 0.35), s * 0.03)


def draw_keys(C, x, y, s, col="sun"):
    C.circle(x - s * 0.22, y - s * 0.18, s * 0.2, outline="grey_d", width=s * 0.05)
    for i, ang in enumerate((-20, 25)):
        a = math.radians(ang)
        bx, by = x - s * 0.08 + i * s * 0.05, y - s * 0.05
        ex, ey = bx + s * 0.55 * math.cos(a), by + s * 0.55 * math.sin(a) + s * 0.15
        kc = col if i == 0 else "grey"
        C.circle(bx, by, s * 0.13, fill=kc)
        C.circle(bx, by, s * 0.05, fill="white")
        C.line([(bx, by), (ex, ey)], kc, s * 0.08)
        C.line([(ex - s * 0.12 * math.cos(a), ey - s * 0.12 * math.sin(a)),
                (ex - s * 0.12 * math.cos(a) - s * 0.1 * math.sin(a), ey - s * 0.12 * math.sin(a) + s * 0.1 * math.cos(a))],
               kc, s * 0.06)


OBJECTS = {"phone": draw_phone_icon, "wallet": draw_wallet, "keys": draw_keys}
OBJECT_CAPTION = {"phone": "Phone", "wallet": "Wallet", "keys": "Keys"}


def wash_panel(obj, colour):
    # 420 high so the tap and its water above the basin (which stands at the panel's middle) stay
    # under the play display on a 4:3 screen; from the bottom: caption, shelf with the object,
    # basin, a mirror behind the falling water
    w, h = 156, 420
    C = Canvas(w, h)
    C.begin()
    C.rrect(5, 5, w - 5, h - 2, 22, fill=(255, 255, 255, 215))
    C.end(shadow=SMALL_SHADOW)
    C.rrect(5, 5, w - 5, h - 2, 22, outline=colour, width=4)
    C.rrect(30, 24, w - 30, 124, 40, fill=(210, 236, 246))
    C.line([(50, 54), (70, 39)], (255, 255, 255, 200), 6)
    C.rrect(18, h - 84, w - 18, h - 76, 4, fill="wood")
    OBJECTS[obj](C, w / 2, h - 122, 68)
    C.rrect(28, h - 60, w - 28, h - 24, 18, fill=colour)
    C.text(w / 2, h - 42, OBJECT_CAPTION[obj], 20)
    return C.image()


@art("xishoushoujibg.png")
def wash_phone(name):
    return wash_panel("phone", c("blue"))


@art("xishouqianbaobg.png")
def wash_wallet(name):
    return wash_panel("wallet", c("coral"))


@art("xishouyaoshibg.png")
def wash_keys(name):
    return wash_panel("keys", c("sun_d"))


@art("wash.png")
def basin(name):
    w, h = 148, 84
    C = Canvas(w, h)
    C.begin()
    C.ellipse(6, 6, w - 6, 40, fill="white")
    C.poly([(6, 23), (w - 6, 23), (w - 26, h - 10), (26, h - 10)], fill="white")
    C.ellipse(26, h - 22, w - 26, h - 4, fill="white")
    C.end(shadow=SMALL_SHADOW)
    C.ellipse(16, 11, w - 16, 36, fill=(178, 224, 240))
    C.ellipse(w / 2 - 8, 20, w / 2 + 8, 28, fill="grey")
    C.ellipse(6, 6, w - 6, 40, outline="grey_l", width=3)
    return C.image()


# The tap is anchored at its lower right corner 5 units right of its column's centre. It is 80 wide
# so the left column's tap ends inside the screen; its spout (centred 10 left of the right edge)
# sits over the stream, which the water pictures draw 5 left of their middle.
FAUCET_W, FAUCET_H = 80, 66
STREAM_SHIFT = -5


@art("water_faucet.png")
def faucet(name):
    w, h = FAUCET_W, FAUCET_H
    C = Canvas(w, h)
    steel, steel_d = (196, 206, 220), (140, 152, 170)
    C.begin()
    C.rrect(0, 14, 16, 42, 5, fill=steel_d)           # wall plate
    C.rrect(8, 20, w - 16, 36, 8, fill=steel)         # pipe
    C.pieslice(w - 20, 36, 16, 270, 360, steel)       # bend
    C.rrect(w - 20, 34, w, h - 6, 5, fill=steel)      # spout
    C.rrect(w - 22, h - 11, w, h, 4, fill=steel_d)    # mouth
    C.rrect(30, 6, 42, 22, 4, fill=steel_d)           # valve stem
    C.rrect(18, 0, 54, 9, 4, fill="coral")            # handle
    C.end(shadow=SMALL_SHADOW)
    C.rect(14, 23, w - 20, 27, (255, 255, 255, 160))
    return C.image()


def water_frame(k):
    # from the tap's mouth down onto the basin's water when the water's middle stands 140 above the
    # basin's; the splash ends the stream on the basin's surface
    w, h = 44, 236
    x0 = w / 2 + STREAM_SHIFT
    C = Canvas(w, h)
    C.rrect(x0 - 10, 0, x0 + 10, h - 6, 10, fill=(120, 196, 240, 200))
    C.rrect(x0 - 5, 0, x0 + 5, h - 6, 5, fill=(190, 230, 252, 220))
    for i in range(7):
        y = (i * 36 + k * 18) % (h - 20)
        C.line([(x0 - 3, y), (x0 - 3, y + 14)], (255, 255, 255, 230), 3)
    C.ellipse(x0 - 17, h - 16, x0 + 17, h, fill=(150, 210, 245, 170))
    return C.image()


@art("water1.png", "water2.png")
def water(name):
    return water_frame(int(name[5]))


def spray_frame(k):
    w, h = 120, 84
    C = Canvas(w, h)
    rnd = random.Random(40 + k)
    for i in range(14):
        a = math.radians(rnd.uniform(200, 340))
        r = rnd.uniform(18, 52)
        x = w / 2 + r * math.cos(a) * 1.1
        y = h * 0.8 + r * math.sin(a)
        C.circle(x, y, rnd.uniform(3, 7), fill=(140, 205, 245, 220))
        C.circle(x - 1, y - 1, 1.6, fill="white")
    return C.image()


@art("waterspray1.png", "waterspray2.png")
def spray(name):
    return spray_frame(int(name[10]))


def hands_frame(k):
    w, h = 128, 110
    C = Canvas(w, h)
    off = 6 if k == 2 else -6
    C.begin()
    for side in (-1, 1):
        x = w / 2 + side * (22 + off * side * 0.5)
        # palm
        C.rrect(x - 20, 30, x + 20, 86, 18, fill=SKIN)
        # fingers
        for j in range(4):
            fx = x - 15 + j * 10
            C.rrect(fx - 4, 10 + abs(j - 1.5) * 4, fx + 4, 50, 4, fill=SKIN)
        # thumb
        C.rrect(x + side * 14 - 5, 44, x + side * 14 + 5, 70, 5, fill=SKIN)
        C.rrect(x - 22, 82, x + 22, 104, 6, fill="sky")  # sleeve
    C.end(shadow=SMALL_SHADOW)
    # foam bubbles
    rnd = random.Random(k)
    for _ in range(8):
        C.circle(w / 2 + rnd.uniform(-30, 30), rnd.uniform(24, 70), rnd.uniform(4, 9),
                 fill=(255, 255, 255, 220), outline=(160, 210, 240), width=1.5)
    return C.image()


@art("hand1.png", "hand2.png")
def hands(name):
    return hands_frame(int(name[4]))


@art("wateronesecond.png")
def wash_plus(name):
    return plus_time("+1", "teal")


@art("miss.png")
def miss(name):
    return plus_time("Miss", "grey_d")


def prompt_card(title, lines, draw_scene, k):
    # the scene takes rows 70 to 265; the caption and the "tap to start" pill stay inside the card
    w, h = 420, 350
    C = panel(w, h, title, "coral", title_size=26)
    draw_scene(C, k)
    C.fit_text(w / 2, 282, lines, 19, w - 48, fill="ink")
    C.rrect(w / 2 - 66, 304, w / 2 + 66, 330, 13, fill=lighter("coral", 0.55))
    C.text(w / 2, 317, "Tap to start", 15, fill="coral_d")
    return C.image()


def finger(C, x, y, s, down):
    dy = 8 if down else 0
    C.rrect(x - s * 0.12, y + dy, x + s * 0.12, y + dy + s * 0.7, s * 0.12, fill=SKIN)
    C.rrect(x - s * 0.26, y + dy + s * 0.45, x + s * 0.26, y + dy + s * 1.05, s * 0.2, fill=SKIN)
    C.rrect(x - s * 0.26, y + dy + s * 1.0, x + s * 0.26, y + dy + s * 1.2, s * 0.06, fill="sky")
    if down:
        C.circle(x, y - 2, s * 0.25, outline=(255, 255, 255, 230), width=3)
        C.circle(x, y - 2, s * 0.4, outline=(255, 255, 255, 150), width=2)


def wash_prompt_scene(C, k):
    for i in range(3):
        x = 110 + i * 100
        C.rrect(x - 40, 130, x + 40, 210, 14, fill=(220, 240, 250), outline="sky", width=2)
        C.rrect(x - 30, 82, x + 12, 94, 5, fill="grey")
        C.rrect(x + 4, 82, x + 14, 104, 4, fill="grey")
    C.rrect(213, 104, 223, 170, 4, fill=(120, 196, 240, 220))
    finger(C, 218, 160, 50, k == 2)


@art("prompt1_1.png", "prompt1_2.png")
def prompt1(name):
    return prompt_card("Wash your hands", "Tap the panel under the running tap.", wash_prompt_scene,
                       int(name[8]))


# -- level 6: phone charging ---------------------------------------------------
@art("gamelevel2_bg.png")
def desk_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h - 200, (250, 236, 220), (246, 228, 210)), 0, 0)
    C.rect(0, h - 200, w, h, "wood")
    C.rect(0, h - 200, w, h - 186, "wood_d")
    for i in range(4):
        C.line([(0, h - 150 + i * 40), (w, h - 160 + i * 40)], darker("wood", 0.08), 2, round_caps=False)
    # a window with a plant
    C.rrect(300, 120, 440, 300, 16, fill=(206, 236, 250))
    C.rrect(300, 120, 440, 300, 16, outline="white", width=8)
    C.line([(370, 124), (370, 296)], "white", 6, round_caps=False)
    C.rrect(40, 200, 150, 214, 5, fill="wood_d")
    C.rrect(64, 150, 104, 200, 8, fill="teal")
    C.circle(84, 136, 20, fill="green")
    return C.image()


# 320 high and a hint 84 high: the charger, which rests 50 below the phone at the screen's middle,
# shows its plug above the hint at the screen's foot on a 4:3 screen too.
PHONE_W, PHONE_H = 200, 320


def phone_body(C, broken=False):
    w, h = PHONE_W, PHONE_H
    C.begin()
    C.rrect(4, 4, w - 4, h - 4, 30, fill="ink")
    C.end(shadow=SHADOW)
    C.rrect(16, 34, w - 16, h - 44, 12, fill=(60, 66, 80) if broken else (214, 238, 250))
    C.rrect(80, 16, 120, 22, 3, fill="grey_d")
    C.circle(w / 2, h - 22, 10, outline="grey_d", width=3)
    # charging port at the bottom edge, under the plug
    C.rrect(w / 2 - 14, h - 8, w / 2 + 14, h - 3, 2, fill="black")


@art("shouji.png")
def phone(name):
    C = Canvas(PHONE_W, PHONE_H)
    phone_body(C)
    # battery outline centred on the screen; the fill (140 x 56) runs from x 30 to 170. Its empty
    # part is dark, so the white charge number on it reads at any charge.
    cy = PHONE_H / 2
    C.rrect(24, cy - 34, 176, cy + 34, 10, fill="ink2")
    C.rrect(24, cy - 34, 176, cy + 34, 10, outline="ink", width=4)
    C.rrect(176, cy - 14, 186, cy + 14, 3, fill="ink")
    C.text(PHONE_W / 2, cy - 76, "Charge me!", 18, fill="ink2")
    return C.image()


@art("shouji_baozha.png")
def phone_broken(name):
    C = Canvas(PHONE_W, PHONE_H)
    phone_body(C, broken=True)
    cy = PHONE_H / 2
    C.line([(60, 40), (100, cy - 50), (80, cy), (130, cy + 60), (110, PHONE_H - 44)], "white", 3)
    C.line([(100, cy - 50), (150, cy - 30)], "white", 3)
    C.line([(80, cy), (30, cy + 20)], "white", 3)
    for x, y, r in ((60, 50, 34), (120, 30, 40), (160, 70, 28)):
        C.circle(x, y, r, fill=(120, 126, 140, 200))
    C.star(100, cy, 60, (255, 180, 60, 230), inner=0.45, points=8)
    C.text(100, cy, "Too full!", 22, stroke=2, stroke_fill="red_d")
    return C.image()


def battery_fill(col):
    C = Canvas(140, 56)
    C.rrect(0, 0, 140, 56, 6, fill=col)
    C.rect(6, 6, 134, 16, lighter(col, 0.35))
    return C.image()


@art("dianchired.png")
def battery_red(name):
    return battery_fill(c("red"))


@art("dianchi.png")
def battery_green(name):
    return battery_fill(c("green"))


@art("chongdianqi.png")
def charger(name):
    # anchored at its top centre: the prongs point up into the phone
    w, h = 56, 240
    C = Canvas(w, h)
    C.begin()
    C.rect(22, 0, 34, 20, (200, 206, 214))
    C.rrect(10, 16, w - 10, 70, 10, fill="white")
    C.rrect(10, 16, w - 10, 70, 10, outline="grey", width=2)
    C.rrect(18, 68, w - 18, 90, 6, fill="grey_l")
    C.line([(w / 2, 88), (w / 2, 140), (w / 2 + 10, 190), (w / 2, h)], "grey_l", 9, round_caps=False)
    C.end(shadow=SMALL_SHADOW)
    C.circle(w / 2, 42, 6, fill="green")
    return C.image()


@art("charge_prompt.png")
def charge_prompt(name):
    w, h = 470, 84
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 6, w - 6, h - 8, 26, fill=(255, 255, 255, 235))
    C.rrect(6, 6, w - 6, h - 8, 26, outline="green", width=3)
    C.end(shadow=SMALL_SHADOW)
    C.text(w / 2, 28, "Hold to charge.", 20, fill="ink")
    C.text(w / 2, 53, "Let go between 90 and 100!", 18, fill="green_d")
    return C.image()


@art("speedprompt.png")
def speed_prompt(name):
    return button(230, 64, "Faster now!", "coral")


# -- level 2: headphone sorting ------------------------------------------------
@art("gamelevel6_bg.png")
def music_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (232, 224, 248), (246, 240, 252)), 0, 0)
    rnd = random.Random(62)
    for _ in range(16):
        x, y = rnd.uniform(0, w), rnd.uniform(140, h - 180)
        C.circle(x, y, rnd.uniform(8, 22), fill=(190, 168, 232, 60))
    C.rrect(170, 120, 310, h + 40, 50, fill=(255, 255, 255, 90))
    return C.image()


@art("book.png")
def book(name):
    # An opaque shelf behind the display that hides the far end of the column. Placed with its
    # centre 80 below the top, so row r is r - 110 below the top edge: the shelf ends 153 below the
    # top. The display fills the shelf (pause button, score, bar) and the hurry-up hint hangs just
    # under it, so the caption is a sign on two cords in the lower left, below every band of the
    # display at heights from 854 to 1040 and left of the column.
    w, h = 480, 380
    lav = c("lav")
    C = Canvas(w, h)
    C.begin()
    C.rect(0, 0, w, 256, lav)
    C.rect(0, 251, w, 263, darker(lav, 0.2))
    C.end(shadow=(0, 3, 3, 70))
    rnd = random.Random(63)
    for _ in range(14):
        C.circle(rnd.uniform(0, w), rnd.uniform(110, 240), rnd.uniform(6, 16), fill=lighter(lav, 0.25))
    C.rect(0, 245, w, 251, lighter(lav, 0.2))
    C.begin()
    for x in (30, 94):
        C.line([(x, 262), (x, 330)], "purple_d", 2.5)
        C.circle(x, 258, 4, fill="purple_d")
    C.rrect(8, 325, 116, 371, 14, fill="white")
    C.rrect(8, 325, 116, 371, 14, outline=lighter("purple", 0.3), width=2)
    C.end(shadow=SMALL_SHADOW)
    C.text(62, 348, "Left ear or\nright ear?", 14, fill="purple_d", spacing=1)
    return C.image()


def ear_icon(C, x, y, s, side):
    col = "blue" if side == "L" else "coral"
    C.circle(x, y, s * 0.5, fill="white")
    C.circle(x, y, s * 0.5, outline=col, width=s * 0.06)
    C.text(x, y + s * 0.02, side, s * 0.62, fill=col)


@art("headphoneL.png", "headphoneR.png")
def headphone_icon(name):
    side = name[9]
    C = Canvas(92, 92)
    C.begin()
    ear_icon(C, 46, 46, 84, side)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


def side_button(side):
    w, h = 224, 124
    col = c("blue") if side == "L" else c("coral")
    C = Canvas(w, h)
    C.begin()
    from .common import pill
    pill(C, 6, 6, w - 6, h - 8, col, r=30, lip=7)
    C.end(shadow=SHADOW)
    # arrows pointing to the side the piece flies to
    ax = 30 if side == "L" else w - 30
    d = -1 if side == "L" else 1
    C.poly([(ax + d * 12, h / 2 - 4), (ax - d * 8, h / 2 - 22), (ax - d * 8, h / 2 + 14)], fill="white")
    C.text(w - 34 if side == "L" else 34, h / 2 - 4, "Left" if side == "L" else "Right", 16, fill="white",
           anchor="mm")
    return C.image()


@art("headsetButton1.png")
def head_button_l(name):
    return side_button("L")


@art("headsetButton2.png")
def head_button_r(name):
    return side_button("R")


def headset_piece(design, side):
    w, h = 116, 98
    C = Canvas(w, h)
    C.begin()
    if design == 1:      # earbud
        C.circle(52, 38, 28, fill="white")
        C.circle(52, 38, 28, outline="grey", width=3)
        C.circle(44, 36, 12, fill="teal")
        C.rrect(62, 44, 78, 90, 8, fill="white")
        C.rrect(62, 44, 78, 90, 8, outline="grey", width=3)
    elif design == 2:    # over-ear cup
        C.arc(70, 50, 36, 200, 330, "grey_d", 8)
        C.ellipse(24, 22, 78, 88, fill="purple")
        C.ellipse(34, 32, 68, 78, fill="lav")
        C.ellipse(40, 40, 62, 70, fill="purple_d")
    else:                # sport hook
        C.arc(54, 40, 30, 150, 390, "coral", 9)
        C.circle(46, 58, 20, fill="coral_d")
        C.circle(46, 58, 11, fill="ink")
    C.end(shadow=SMALL_SHADOW)
    img = C.image()
    if side == "R":
        img = mirror(img)
    C2 = Canvas(w, h)
    C2.paste(img, 0, 0)
    bx = w - 22 if side == "L" else 22
    col = "blue" if side == "L" else "coral"
    C2.circle(bx, 22, 17, fill=col)
    C2.circle(bx, 22, 17, outline="white", width=3)
    C2.text(bx, 23, side, 20)
    return C2.image()


@art(*["headset%d%s.png" % (d, s) for d in (1, 2, 3) for s in "LR"])
def headset(name):
    return headset_piece(int(name[7]), name[8])


# -- level 4: pencil trimming -------------------------------------------------
PENCIL = {"green": (120, 196, 120), "red": (236, 84, 100), "yellow": (255, 205, 86)}


def pencil_segment(col):
    w, h = 60, 70
    C = Canvas(w, h)
    C.rect(6, 0, w - 6, h, col)
    C.rect(6, 0, 18, h, lighter(col, 0.3))
    C.rect(w - 18, 0, w - 6, h, darker(col, 0.15))
    C.line([(6, 1), (w - 6, 1)], darker(col, 0.3), 2, round_caps=False)
    return C.image()


def pencil_head(col):
    w, h = 60, 100
    C = Canvas(w, h)
    C.rect(6, 60, w - 6, h, col)
    C.rect(6, 60, 18, h, lighter(col, 0.3))
    C.rect(w - 18, 60, w - 6, h, darker(col, 0.15))
    C.poly([(6, 61), (w - 6, 61), (w / 2 + 6, 14), (w / 2 - 6, 14)], fill=(240, 210, 160))
    C.poly([(w / 2 + 7, 16), (w / 2 - 7, 16), (w / 2, 2)], fill=darker(col, 0.45))
    for x in (14, 30, 46):
        C.arc(x, 61, 8, 180, 360, col, 3)
    return C.image()


def pencil_base(col):
    w, h = 104, 62
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 4, w - 6, h - 4, 14, fill=darker(col, 0.1))
    C.rrect(6, 4, w - 6, 16, 8, fill=darker(col, 0.25))
    C.end(shadow=SMALL_SHADOW)
    C.rrect(16, 24, w - 16, 46, 10, fill=(255, 255, 255, 120))
    return C.image()


@art("pencilgreen.png", "pencilred.png", "pencilyellow.png")
def pencil_body(name):
    return pencil_segment(PENCIL[name[6:-4]])


@art("pencilgreenhead.png", "pencilredhead.png", "pencilyellowhead.png")
def pencil_tip(name):
    return pencil_head(PENCIL[name[6:-8]])


@art("pebcilgreenbg.png", "pencilredbg.png", "pencilyellowbg.png")
def pencil_cup(name):
    col = "green" if "green" in name else "red" if "red" in name else "yellow"
    return pencil_base(PENCIL[col])


def trim_button(col):
    w, h = 160, 112
    C = Canvas(w, h)
    C.begin()
    from .common import pill
    pill(C, 5, 5, w - 5, h - 6, col, r=26, lip=7)
    C.end(shadow=SMALL_SHADOW)
    # a small pair of scissors
    x, y = 50, h / 2 - 4
    C.circle(x - 14, y + 12, 9, outline="white", width=4)
    C.circle(x + 4, y + 16, 9, outline="white", width=4)
    C.line([(x - 8, y + 4), (x + 18, y - 20)], "white", 5)
    C.line([(x + 0, y + 8), (x + 4, y - 22)], "white", 5)
    C.text(108, y, "Trim", 24, stroke=2, stroke_fill=darker(col, 0.35))
    return C.image()


@art("pencil_button1.png", "pencil_button2.png", "pencil_button3.png")
def pencil_button(name):
    col = [PENCIL["green"], PENCIL["red"], PENCIL["yellow"]][int(name[13]) - 1]
    return trim_button(col)


@art("effect.png")
def shavings(name):
    w, h = 92, 64
    C = Canvas(w, h)
    for i, (x, y) in enumerate(((24, 30), (50, 22), (70, 38), (40, 46))):
        C.arc(x, y, 12 + i * 2, 20 + i * 40, 300 + i * 40, (232, 196, 140), 6)
        C.arc(x, y, 12 + i * 2, 20 + i * 40, 80 + i * 40, "coral", 6)
    return C.image()


# -- level 5: brush count -------------------------------------------------------
@art("shuya_button.png")
def brush_button(name):
    def icon(C, x, y, s):
        C.rrect(x - s * 0.5, y - s * 0.08, x + s * 0.3, y + s * 0.08, s * 0.06, fill="white")
        for i in range(4):
            C.rect(x + s * 0.12 + i * s * 0.08, y - s * 0.28, x + s * 0.17 + i * s * 0.08, y - s * 0.06, "white")
    return button(210, 112, "Brush", "teal", icon=icon)


@art("sure_button.png")
def done_button(name):
    return button(210, 112, "Done", "green", icon=icon_check)


@art("brushtimes.png")
def brush_times(name):
    # the asked number is drawn between the two words, so the middle stays clear
    w, h = 480, 74
    C = Canvas(w, h)
    for x0, x1, word in ((24, 176, "Brush"), (304, 456, "times")):
        C.begin()
        C.rrect(x0, 8, x1, h - 10, 26, fill=(255, 255, 255, 230))
        C.rrect(x0, 8, x1, h - 10, 26, outline="teal", width=3)
        C.end(shadow=SMALL_SHADOW)
        C.text((x0 + x1) / 2, (h - 2) / 2, word, 28, fill="teal_d")
    return C.image()


# The tooth spans rows 376 to 642 of the 480 x 860 picture (its drawing is 380 high, scaled by 0.7):
# the picture stands on the screen's foot, so on a 4:3 screen the tooth ends under the "Brush N
# times" row, and the toothbrush (240 below the picture's middle) lies just under it.
TOOTH_TOP, TOOTH_SCALE = 376, 0.7


def tooth_picture(state):
    w, h = 480, 860
    C = Canvas(w, h, ss=2)
    cx, top, k = 240, TOOTH_TOP, TOOTH_SCALE

    def X(dx):
        return cx + dx * k

    def Y(dy):
        return top + dy * k

    C.begin()
    C.circle(cx, Y(190), 200 * k, fill=(255, 255, 255, 120))
    C.end()

    def silhouette(col, g):
        C.ellipse(X(-120) - g, Y(10) - g, X(10) + g, Y(170) + g, fill=col)
        C.ellipse(X(-10) - g, Y(10) - g, X(120) + g, Y(170) + g, fill=col)
        C.rrect(X(-115) - g, Y(80) - g, X(115) + g, Y(250) + g, 60 * k, fill=col)
        C.poly([(X(-110) - g, Y(200)), (X(-30) + g, Y(200)), (X(-30) + g, Y(350)), (X(-90) - g, Y(370))], fill=col)
        C.poly([(X(30) - g, Y(200)), (X(110) + g, Y(200)), (X(90) + g, Y(370)), (X(30) - g, Y(350))], fill=col)
        C.ellipse(X(-100) - g, Y(330) - g, X(-30) + g, Y(380) + g, fill=col)
        C.ellipse(X(30) - g, Y(330) - g, X(100) + g, Y(380) + g, fill=col)

    C.begin()
    silhouette((150, 190, 214), 4)
    silhouette((255, 255, 255) if state != "dirty" else (252, 246, 226), 0)
    C.end(shadow=(0, 6, 8, 90))
    mood = {"dirty": "flat", "right": "happy", "wrong": "sad"}[state]
    face(C, cx, Y(160), 70 * k, mood)
    if state in ("dirty", "wrong"):
        rnd = random.Random(9)
        for _ in range(9):
            x = X(rnd.uniform(-95, 95))
            y = Y(rnd.uniform(40, 280))
            C.circle(x, y, rnd.uniform(7, 14) * k, fill=(214, 196, 110, 170))
    if state == "right":
        for x, y, r in ((-120, 30, 22), (130, 80, 16), (100, -10, 12)):
            C.star(X(x), Y(y), r * k, "sun", inner=0.35, points=4)
    if state == "wrong":
        C.circle(X(120), Y(40), 34 * k, fill="red")
        icon_cross(C, X(120), Y(40), 56 * k)
    return C.image()


@art("zhui.png")
def tooth(name):
    return tooth_picture("dirty")


@art("brush_right.png")
def tooth_clean(name):
    return tooth_picture("right")


@art("brush_wrong.png")
def tooth_wrong(name):
    return tooth_picture("wrong")


@art("yashua.png")
def toothbrush(name):
    w, h = 270, 76
    C = Canvas(w, h)
    C.begin()
    C.rrect(60, 38, w - 8, 58, 10, fill="teal")
    C.rrect(12, 38, 90, 56, 8, fill="teal")
    C.rrect(w - 80, 40, w - 20, 56, 8, fill="mint")
    for i in range(7):
        x = 16 + i * 10
        C.rrect(x, 8, x + 7, 40, 3, fill="white" if i % 2 else "sky")
    C.end(shadow=SMALL_SHADOW)
    return C.image()


# -- level 3: balance walk --------------------------------------------------------
@art("load.png")
def road_perspective(name):
    w, h = 480, 400
    C = Canvas(w, h, ss=2)
    C.rect(0, 0, w, h, (150, 210, 140))
    C.poly([(w / 2 - 40, 0), (w / 2 + 40, 0), (w + 120, h), (-120, h)], fill=(236, 226, 206))
    C.poly([(w / 2 - 30, 0), (w / 2 + 30, 0), (w + 40, h), (-40, h)], fill=(120, 128, 144))
    C.poly([(w / 2 - 30, 0), (w / 2 - 24, 0), (-20, h), (-40, h)], fill="white")
    C.poly([(w / 2 + 24, 0), (w / 2 + 30, 0), (w + 40, h), (w + 20, h)], fill="white")
    return C.image()


@art("personbackground.png")
def street_sky(name):
    w, h = 480, 470
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (170, 220, 246), (226, 244, 250)), 0, 0)
    rnd = random.Random(14)
    for _ in range(5):
        x, y = rnd.uniform(20, w - 20), rnd.uniform(150, 260)
        for dx, r in ((-22, 18), (0, 26), (24, 18)):
            C.circle(x + dx, y, r, fill=(255, 255, 255, 220))
    # far town
    for i in range(9):
        x = i * 56 - 10
        bh = 40 + (i * 37) % 60
        C.rect(x, h - 60 - bh, x + 46, h - 56, (176, 196, 220))
        for j in range(2):
            C.rect(x + 10 + j * 16, h - 50 - bh, x + 18 + j * 16, h - 42 - bh, (226, 236, 246))
    C.ellipse(-60, h - 80, 220, h + 40, fill=(130, 196, 130))
    C.ellipse(260, h - 86, 560, h + 40, fill=(130, 196, 130))
    C.rect(0, h - 40, w, h, (150, 210, 140))
    return C.image()


HOUSE_COLS = [("coral", "teal"), ("sun", "blue"), ("lav", "coral")]


def house(k, mirror_it):
    wall, roof = HOUSE_COLS[k - 1]
    w, h = 200, 230
    C = Canvas(w, h)
    C.begin()
    C.rect(24, 90, w - 24, h - 6, wall)
    C.poly([(8, 96), (w / 2, 14), (w - 8, 96)], fill=roof)
    C.rect(130, 26, 152, 70, darker(roof, 0.2))
    C.end(shadow=SMALL_SHADOW)
    C.rrect(80, 150, 120, h - 6, 6, fill=darker(wall, 0.3))
    for x in (40, 136):
        C.rrect(x, 116, x + 26, 142, 4, fill=(220, 240, 252))
        C.line([(x + 13, 116), (x + 13, 142)], "white", 2, round_caps=False)
    img = C.image()
    return mirror(img) if mirror_it else img


@art("houseL1.png", "houseL2.png", "houseL3.png", "houseR1.png", "houseR2.png", "houseR3.png")
def houses(name):
    return house(int(name[6]), name[5] == "R")


@art("pass_line.png")
def pass_line(name):
    C = Canvas(24, 72)
    C.rrect(4, 0, 20, 72, 6, fill="white")
    return C.image()


def person_body(k):
    # body without the head, anchored at its feet; the head is drawn on top by the game
    w, h = 96, 196
    C = Canvas(w, h)
    swing = 14 if k == 1 else -14
    C.begin()
    # legs
    C.line([(w / 2 - 8, 120), (w / 2 - 8 - swing * 0.6, h - 10)], "blue_d", 14)
    C.line([(w / 2 + 8, 120), (w / 2 + 8 + swing * 0.6, h - 10)], "blue_d", 14)
    C.ellipse(w / 2 - 8 - swing * 0.6 - 12, h - 16, w / 2 - 8 - swing * 0.6 + 12, h - 2, fill="ink")
    C.ellipse(w / 2 + 8 + swing * 0.6 - 12, h - 16, w / 2 + 8 + swing * 0.6 + 12, h - 2, fill="ink")
    # arms out for balance
    C.line([(w / 2 - 20, 40), (6, 60 + swing * 0.4)], "coral", 11)
    C.line([(w / 2 + 20, 40), (w - 6, 60 - swing * 0.4)], "coral", 11)
    C.circle(6, 60 + swing * 0.4, 7, fill=SKIN)
    C.circle(w - 6, 60 - swing * 0.4, 7, fill=SKIN)
    # torso
    C.rrect(w / 2 - 24, 20, w / 2 + 24, 128, 20, fill="coral")
    C.rrect(w / 2 - 12, 4, w / 2 + 12, 24, 6, fill=SKIN)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("person1.png", "person2.png")
def person(name):
    return person_body(int(name[6]))


def head(mood):
    s = 86
    C = Canvas(s, s)
    C.begin()
    C.circle(s / 2, s / 2 + 2, 36, fill=SKIN)
    C.pieslice(s / 2, s / 2 - 2, 37, 180, 360, "brown")
    C.end(shadow=SMALL_SHADOW)
    C.circle(s / 2, s / 2 + 6, 30, fill=SKIN)
    face(C, s / 2, s / 2 + 10, 26, "happy" if mood == "smile" else "shock")
    return C.image()


@art("head_smile.png")
def head_smile(name):
    return head("smile")


@art("head_shock.png")
def head_shock(name):
    return head("shock")


def fallen(side):
    w, h = 100, 270
    C = Canvas(w, h)
    body = person_body(1)
    bw, bh = design_size(body)
    C.paste(body, (w - bw) // 2, h - bh)
    hd = head("shock")
    hw, hh = design_size(hd)
    C.paste(hd, (w - hw) // 2, h - bh - hh + 14)
    for x, y in ((20, 20), (80, 30)):
        C.star(x, y, 10, "sun", inner=0.4)
    img = C.image()
    return mirror(img) if side == "L" else img


@art("personfallR.png", "personfallL.png")
def person_fall(name):
    return fallen(name[10])


@art("word.png")
def oops_word(name):
    # a dark outline: the word shows over the pale street and sky alike
    return big_text(280, 110, "Oops!", "coral", size=70, stroke_col=darker("coral_d", 0.45), stroke=6)


@art("clockk.png")
def falling_clock(name):
    C = Canvas(80, 80)
    C.begin()
    icon_clock(C, 40, 42, 64)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("rubbish.png")
def rubbish(name):
    w, h = 80, 84
    C = Canvas(w, h)
    C.begin()
    C.ellipse(8, 24, w - 8, h - 4, fill=(70, 80, 96))
    C.poly([(30, 28), (w / 2, 8), (50, 28)], fill=(70, 80, 96))
    C.line([(28, 12), (40, 20), (52, 10)], "sun", 5)
    C.end(shadow=SMALL_SHADOW)
    C.ellipse(20, 40, 36, 60, fill=(110, 120, 136))
    # a banana peel on top
    C.arc(56, 44, 14, 180, 330, "sun", 7)
    return C.image()


def walk_button(d):
    def icon(C, x, y, s):
        dx = -1 if d == "L" else 1
        C.poly([(x + dx * s * 0.38, y), (x - dx * s * 0.1, y - s * 0.34), (x - dx * s * 0.1, y + s * 0.34)],
               fill="white")
        C.rect(x - dx * s * 0.1 - (s * 0.28 if d == "R" else 0), y - s * 0.12,
               x - dx * s * 0.1 + (s * 0.28 if d == "L" else 0), y + s * 0.12, "white")
    return round_button(128, "blue", icon)


@art("button_left.png")
def walk_left(name):
    return walk_button("L")


@art("button_right.png")
def walk_right(name):
    return walk_button("R")
