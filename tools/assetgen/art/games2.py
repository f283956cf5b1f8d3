"""Course 2: lid alignment, star filling, clock stopping, item check, vehicle count."""
import math
import random

from PIL import ImageOps

from gfx import Canvas, gradient, darker, lighter, c, mix, rotate, design_size
from . import art
from .common import SHADOW, SMALL_SHADOW, button, round_button, icon_check, icon_cross, icon_clock, face
from .games1 import draw_phone_icon, draw_wallet, draw_keys, OBJECTS, OBJECT_CAPTION


# -- level 7: lid alignment ------------------------------------------------------
@art("gamelevel1_bg.png")
def pavement_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (200, 206, 216), (186, 194, 206)), 0, 0)
    rnd = random.Random(17)
    for _ in range(260):
        C.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(1, 2.5), fill=(255, 255, 255, 70))
    for _ in range(90):
        C.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(1, 2.5), fill=(80, 90, 110, 50))
    C.rect(0, 0, w, 26, (160, 170, 186))
    C.rect(0, h - 26, w, h, (160, 170, 186))
    return C.image()


def lid(horizontal):
    d = 92
    C = Canvas(d, d)
    C.begin()
    C.circle(d / 2, d / 2, 42, fill=(120, 128, 142))
    C.end(shadow=SMALL_SHADOW)
    C.circle(d / 2, d / 2, 36, fill=(150, 158, 172))
    for i in range(-2, 3):
        off = i * 12
        half = math.sqrt(max(0, 34 ** 2 - off ** 2)) - 4
        if horizontal:
            C.line([(d / 2 - half, d / 2 + off), (d / 2 + half, d / 2 + off)], (110, 118, 132), 5)
        else:
            C.line([(d / 2 + off, d / 2 - half), (d / 2 + off, d / 2 + half)], (110, 118, 132), 5)
    # an arrow mark that shows which way is straight
    if horizontal:
        C.poly([(d - 12, d / 2), (d - 24, d / 2 - 8), (d - 24, d / 2 + 8)], fill="sun")
    else:
        C.poly([(d / 2, 10), (d / 2 - 8, 22), (d / 2 + 8, 22)], fill="sun")
    return C.image()


@art("welllid.png")
def well_lid(name):
    return lid(False)


@art("welllid_heng.png")
def well_lid_h(name):
    return lid(True)


@art("chalkline.png")
def chalk_v(name):
    C = Canvas(16, 854, ss=1)
    rnd = random.Random(3)
    for y in range(0, 854, 3):
        a = rnd.randint(150, 235)
        C.rect(4 + rnd.randint(0, 1), y, 12 - rnd.randint(0, 1), y + 3, (255, 255, 255, a))
    return C.image()


@art("chalkline_heng.png")
def chalk_h(name):
    C = Canvas(480, 16, ss=1)
    rnd = random.Random(4)
    for x in range(0, 480, 3):
        a = rnd.randint(150, 235)
        C.rect(x, 4 + rnd.randint(0, 1), x + 3, 12 - rnd.randint(0, 1), (255, 255, 255, a))
    return C.image()


# -- level 8: star filling -------------------------------------------------------
BADGE = 100


def badge(k):
    s = BADGE
    C = Canvas(s, s)
    col = ["blue", "purple", "teal"][k - 1]
    C.begin()
    if k == 1:
        C.circle(s / 2, s / 2, 46, fill=col)
    elif k == 2:
        C.poly([(s / 2, 4), (s - 8, 20), (s - 12, 62), (s / 2, s - 4), (12, 62), (8, 20)], fill=col)
    else:
        C.rrect(6, 6, s - 6, s - 6, 26, fill=col)
    C.end(shadow=SMALL_SHADOW)
    # dark centre for the white number, three star places along the bottom edge: dark sunken
    # stars, a little smaller than the bright star that fills one, so an empty place and a filled
    # one differ in lightness and size whatever colours the player sees
    C.circle(s / 2, s / 2 - 10, 24, fill=darker(col, 0.35))
    for kx in range(3):
        x = 15 + kx * 35
        C.rounded_star(x, s - 15, 11, darker(col, 0.5))
    return C.image()


@art("startubiao1.png", "startubiao2.png", "startubiao3.png")
def badges(name):
    return badge(int(name[10]))


@art("star.png")
def small_star(name):
    C = Canvas(30, 30)
    C.rounded_star(15, 15.5, 14, "sun_d")
    C.rounded_star(15, 15, 12, "sun")
    return C.image()


# -- level 9 and 10: phone, wallet and keys panels -------------------------------
def object_panel(obj, colour):
    # the stop sign or the tick mark is drawn at the centre by the game
    w, h = 150, 240
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 6, w - 6, h - 6, 24, fill=colour)
    C.end(shadow=SMALL_SHADOW)
    C.rrect(6, 6, w - 6, h - 6, 24, outline=(255, 255, 255, 170), width=3)
    C.rrect(22, 16, w - 22, 86, 18, fill=(255, 255, 255, 230))
    OBJECTS[obj](C, w / 2, 51, 52)
    C.circle(w / 2, h / 2 + 10, 40, fill=(255, 255, 255, 90))
    C.text(w / 2, h - 28, OBJECT_CAPTION[obj], 20, stroke=2, stroke_fill=darker(colour, 0.3))
    return C.image()


@art("shoujibg.png")
def panel_phone(name):
    return object_panel("phone", c("blue"))


@art("qianbaobg.png")
def panel_wallet(name):
    return object_panel("wallet", c("coral"))


@art("yaoshibg.png")
def panel_keys(name):
    return object_panel("keys", c("sun_d"))


@art("stoptime.png")
def stop_sign(name):
    d = 96
    C = Canvas(d, d)
    pts = [(d / 2 + 40 * math.cos(math.radians(22.5 + i * 45)), d / 2 + 40 * math.sin(math.radians(22.5 + i * 45)))
           for i in range(8)]
    C.begin()
    C.poly(pts, fill="red")
    C.end(shadow=SMALL_SHADOW)
    C.line(pts + [pts[0]], "white", 4)
    C.text(d / 2, d / 2, "STOP", 20)
    return C.image()


@art("clock.png")
def count_clock(name):
    # the green countdown is drawn 25 units above the centre, on the dark display
    w, h = 156, 166
    C = Canvas(w, h)
    C.begin()
    for sx in (-1, 1):
        C.circle(w / 2 + sx * 46, 26, 20, fill="sun_d")
    C.line([(w / 2 - 44, h - 24), (w / 2 - 56, h - 6)], "coral_d", 8)
    C.line([(w / 2 + 44, h - 24), (w / 2 + 56, h - 6)], "coral_d", 8)
    C.circle(w / 2, h / 2 + 4, 66, fill="coral")
    C.end(shadow=SMALL_SHADOW)
    C.circle(w / 2, h / 2 + 4, 56, fill="cream")
    C.rrect(w / 2 - 50, h / 2 - 25 - 20, w / 2 + 50, h / 2 - 25 + 22, 12, fill="ink")
    for i in range(12):
        a = math.radians(i * 30)
        r = 48
        if 8 <= i or i <= 4:
            C.circle(w / 2 + r * math.cos(a), h / 2 + 4 + r * math.sin(a), 2.5, fill="ink2")
    C.text(w / 2, h / 2 + 34, "tap stop", 13, fill="ink2")
    return C.image()


def ringing(k):
    # Shown at the screen's middle; the clock and its caption fill the upper 260 rows and the rest is
    # empty, so on a 4:3 screen they end above the panels, whose tops reach 80 below the middle.
    w, h, drawn = 300, 340, 260
    C = Canvas(w, drawn)
    C.begin()
    icon_clock(C, w / 2, drawn / 2 - 8, 196, face="white", rim="red")
    C.end(shadow=SHADOW)
    img = rotate(C.image(), 8 if k == 1 else -8)
    C2 = Canvas(w, h)
    iw, ih = design_size(img)
    C2.paste(img, (w - iw) / 2, (drawn - ih) / 2)
    for side in (-1, 1):
        x = w / 2 + side * 124
        for j in range(3):
            C2.line([(x, 70 + j * 36), (x + side * 18, 60 + j * 36)], "red", 6)
    C2.text(w / 2, drawn - 20, "Ring ring!", 26, fill="red", stroke=3, stroke_fill="white")
    return C2.image()


@art("clockaction1.png", "clockaction2.png")
def clock_ring(name):
    return ringing(int(name[11]))


# -- level 10: item check -----------------------------------------------------------
@art("sjqbys_sure.png")
def tick_mark(name):
    d = 92
    C = Canvas(d, d)
    C.begin()
    C.circle(d / 2, d / 2, 38, fill="green")
    C.end(shadow=SMALL_SHADOW)
    C.circle(d / 2, d / 2, 38, outline="white", width=4)
    icon_check(C, d / 2, d / 2, 64)
    return C.image()


def word_label(word, colour):
    w, h = 140, 64
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 12, w - 6, h - 6, 18, fill="white")
    C.rrect(6, 12, w - 6, h - 6, 18, outline=colour, width=4)
    C.end(shadow=SMALL_SHADOW)
    C.circle(w / 2, 12, 7, fill=colour)
    C.text(w / 2, (h + 6) / 2, word, 24, fill=darker(colour, 0.15))
    return C.image()


@art("button-shouji.png")
def label_phone(name):
    return word_label("Phone", c("blue"))


@art("button-qianbao.png")
def label_wallet(name):
    return word_label("Wallet", c("coral"))


@art("button-yaoshi.png")
def label_keys(name):
    return word_label("Keys", c("sun_d"))


def item(obj):
    w, h = 124, 136
    C = Canvas(w, h)
    C.begin()
    C.circle(w / 2, h / 2, 56, fill=(255, 255, 255, 200))
    OBJECTS[obj](C, w / 2, h / 2, 92 if obj != "phone" else 100)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("mobile.png")
def item_phone(name):
    return item("phone")


@art("qianbao.png")
def item_wallet(name):
    return item("wallet")


@art("yaoshi.png")
def item_keys(name):
    return item("keys")


# -- level 11: vehicle count ---------------------------------------------------------
def draw_car(C, x, y, s, col="red"):
    w, h = s, s * 0.55
    C.rrect(x - w / 2, y - h * 0.1, x + w / 2, y + h * 0.35, h * 0.18, fill=col)
    C.poly([(x - w * 0.3, y - h * 0.1), (x - w * 0.18, y - h * 0.5), (x + w * 0.18, y - h * 0.5),
            (x + w * 0.34, y - h * 0.1)], fill=col)
    C.poly([(x - w * 0.24, y - h * 0.12), (x - w * 0.15, y - h * 0.42), (x - w * 0.02, y - h * 0.42),
            (x - w * 0.02, y - h * 0.12)], fill=(210, 236, 250))
    C.poly([(x + w * 0.03, y - h * 0.12), (x + w * 0.03, y - h * 0.42), (x + w * 0.15, y - h * 0.42),
            (x + w * 0.27, y - h * 0.12)], fill=(210, 236, 250))
    for wx in (-0.28, 0.28):
        C.circle(x + w * wx, y + h * 0.36, h * 0.2, fill="ink")
        C.circle(x + w * wx, y + h * 0.36, h * 0.09, fill="grey_l")
    C.rrect(x + w * 0.42, y, x + w * 0.5, y + h * 0.1, 2, fill="sun")


def draw_bicycle(C, x, y, s, col="teal"):
    r = s * 0.22
    lx, rx, wy = x - s * 0.28, x + s * 0.28, y + s * 0.18
    for wx in (lx, rx):
        C.circle(wx, wy, r, outline="ink", width=s * 0.04)
        C.circle(wx, wy, s * 0.03, fill="ink")
    px, py = x - s * 0.02, wy
    sx, sy = x - s * 0.1, y - s * 0.14
    hx, hy = x + s * 0.2, y - s * 0.18
    for a, b in (((lx, wy), (px, py)), ((px, py), (sx, sy)), ((sx, sy), (lx, wy)), ((sx, sy), (hx - s * 0.04, hy + s * 0.06)),
                 ((px, py), (hx - s * 0.04, hy + s * 0.06)), ((hx - s * 0.04, hy + s * 0.06), (rx, wy))):
        C.line([a, b], col, s * 0.045)
    C.line([(sx - s * 0.07, sy - s * 0.03), (sx + s * 0.05, sy - s * 0.03)], "ink", s * 0.05)
    C.line([(hx - s * 0.06, hy), (hx + s * 0.06, hy - s * 0.04)], "ink", s * 0.045)
    # rider
    C.circle(sx + s * 0.08, sy - s * 0.3, s * 0.08, fill=(255, 214, 180))
    C.line([(sx + s * 0.04, sy - s * 0.2), (sx, sy - s * 0.02)], "coral", s * 0.08)
    C.line([(sx + s * 0.05, sy - s * 0.16), (hx, hy)], "coral", s * 0.05)


def draw_motor(C, x, y, s, col="purple"):
    r = s * 0.2
    lx, rx, wy = x - s * 0.3, x + s * 0.3, y + s * 0.2
    for wx in (lx, rx):
        C.circle(wx, wy, r, fill="ink")
        C.circle(wx, wy, r * 0.45, fill="grey_l")
    C.poly([(lx, wy - s * 0.05), (x - s * 0.1, y - s * 0.08), (x + s * 0.22, y - s * 0.08), (rx, wy - s * 0.05),
            (x + s * 0.1, wy), (x - s * 0.15, wy)], fill=col)
    C.rrect(x - s * 0.22, y - s * 0.16, x + s * 0.04, y - s * 0.06, s * 0.04, fill="ink")
    C.line([(x + s * 0.2, y - s * 0.08), (x + s * 0.26, y - s * 0.28)], "grey_d", s * 0.05)
    C.circle(x - s * 0.04, y - s * 0.42, s * 0.11, fill="sun")
    C.rrect(x - s * 0.04, y - s * 0.44, x + s * 0.1, y - s * 0.38, 2, fill=(210, 236, 250))
    C.line([(x - s * 0.06, y - s * 0.3), (x - s * 0.08, y - s * 0.14)], "blue", s * 0.1)
    C.line([(x - s * 0.04, y - s * 0.26), (x + s * 0.22, y - s * 0.26)], "blue", s * 0.06)


VEHICLES = {"car": draw_car, "bicycle": draw_bicycle, "motor": draw_motor}


def vehicle(kind, w, h, s):
    C = Canvas(w, h)
    C.begin()
    VEHICLES[kind](C, w / 2, h / 2, s)
    C.end(shadow=(0, 3, 2, 60))
    return C.image()


# All three frames are the same size: every vehicle of a wave starts where the first one fits and
# drives its own width past the edge, so a narrower or wider one would pop in or out on screen.
VEHICLE_FRAME = (156, 110)


@art("car.png")
def car(name):
    return vehicle("car", *VEHICLE_FRAME, 148)


@art("bicycle.png")
def bicycle(name):
    return vehicle("bicycle", *VEHICLE_FRAME, 120)


@art("motor.png")
def motor(name):
    return vehicle("motor", *VEHICLE_FRAME, 126)


# The vehicle's size and height on its button, so each fits the band above the count.
BUTTON_ICON = {"car": (50, 23), "bicycle": (34, 27), "motor": (36, 27)}


def count_button(kind, colour):
    # the count label sits at the centre, on the white disc; the vehicle rides in the band above it
    w, h = 138, 126
    C = Canvas(w, h)
    C.begin()
    from .common import pill
    pill(C, 5, 5, w - 5, h - 6, colour, r=26, lip=7)
    C.end(shadow=SMALL_SHADOW)
    C.circle(w / 2, h / 2 + 3, 25, fill=(255, 255, 255, 235))
    size, y = BUTTON_ICON[kind]
    VEHICLES[kind](C, w / 2, y, size, c("white"))
    C.text(w / 2, h - 21, "+1", 14, fill="white")
    return C.image()


@art("carbutton.png")
def car_button(name):
    return count_button("car", c("red"))


@art("bicyclebutton.png")
def bicycle_button(name):
    return count_button("bicycle", c("teal"))


@art("motorbutton.png")
def motor_button(name):
    return count_button("motor", c("purple"))


@art("pass.png")
def skip(name):
    return button(170, 70, "Skip", "grey_d")


@art("carzhegai.png")
def cover(name):
    w, h = 480, 140
    C = Canvas(w, h, ss=2)
    C.rect(0, 0, w, h, (255, 236, 200))
    for i in range(-2, 14):
        x = i * 44
        C.poly([(x, 0), (x + 22, 0), (x + 22 - 30, h), (x - 30, h)], fill=(255, 205, 86, 140))
    C.rect(0, 0, w, 8, "sun_d")
    C.rect(0, h - 8, w, h, "sun_d")
    # no words: the upper copy lies under the score display; small vehicles say what to watch
    C.rrect(120, 40, w - 120, h - 40, 30, fill=(255, 255, 255, 230))
    for kind, x in (("bicycle", 180), ("car", 240), ("motor", 300)):
        VEHICLES[kind](C, x, h / 2, 50)
    return C.image()


LANES = {"roadtwo.png": [250, 387], "roadthree.png": [188, 325, 462], "roadfour.png": [120, 257, 394, 531]}


@art("roadtwo.png", "roadthree.png", "roadfour.png")
def road(name):
    # anchored at its bottom centre; lane centres at the given heights from the bottom, 137 apart;
    # tall enough to reach the top of a 1040-high view
    w, h = 480, 914
    lanes = LANES[name]
    C = Canvas(w, h, ss=2)
    C.rect(0, 0, w, h, (150, 210, 140))
    rnd = random.Random(len(lanes))
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        C.circle(x, y, rnd.uniform(2, 5), fill=(120, 186, 110, 160))
    top = h - (lanes[-1] + 68.5)
    bottom = h - (lanes[0] - 68.5)
    C.rect(0, top - 14, w, bottom + 14, (236, 226, 206))
    C.rect(0, top, w, bottom, (110, 118, 134))
    for a, b in zip(lanes, lanes[1:]):
        y = h - (a + b) / 2
        for x in range(0, w, 60):
            C.rect(x + 10, y - 3, x + 40, y + 3, "white")
    C.rect(0, top, w, top + 4, "white")
    C.rect(0, bottom - 4, w, bottom, "white")
    return C.image()
