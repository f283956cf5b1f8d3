"""Main menu, settings, about, course pager, course maps and level intro pictures."""
import math
import random

from PIL import Image

from gfx import Canvas, gradient, darker, lighter, c, mix, scaled
from . import art, get
from .common import (SHADOW, SMALL_SHADOW, button, round_button, panel, plate, banner, big_text,
                     icon_star, icon_crown, icon_hourglass, icon_back, icon_gear, icon_info, icon_note,
                     icon_speaker, icon_lock, icon_players, icon_play, icon_check, icon_cross, face)


# -- backgrounds ---------------------------------------------------------------
def room_bg(w, h, top="sky_l", mid="mint", floor="sand", floor_h=150, seed=1, deco=True):
    """A calm room: gradient wall with soft dots, a floor band with a rug line."""
    im = gradient(w, h - floor_h, top, mid)
    C = Canvas(w, h, ss=2)
    C.paste(im, 0, 0)
    rnd = random.Random(seed)
    if deco:
        for _ in range(14):
            x = rnd.uniform(0, w)
            y = rnd.uniform(20, h - floor_h - 40)
            r = rnd.uniform(10, 36)
            C.circle(x, y, r, fill=(255, 255, 255, rnd.randint(40, 80)))
    C.rect(0, h - floor_h, w, h, floor)
    C.rect(0, h - floor_h, w, h - floor_h + 10, darker(floor, 0.1))
    for i in range(6):
        y = h - floor_h + 30 + i * (floor_h - 30) / 6
        C.line([(0, y), (w, y)], darker(floor, 0.05), 2, round_caps=False)
    return C


@art("maininterface.png")
def maininterface(name):
    w, h = 480, 1040
    off = (h - 854) // 2
    C = room_bg(w, h, top=(196, 232, 246), mid=(214, 242, 228), floor="sand", floor_h=150 + off, seed=3)
    # a soft halo behind the title
    C.circle(240, off + 160, 170, fill=(255, 255, 255, 70))
    C.circle(240, off + 160, 120, fill=(255, 255, 255, 60))
    # a tidy shelf on the right wall
    sx0, sx1, sy = 230, 450, off + 420
    C.begin()
    C.rrect(sx0, sy, sx1, sy + 14, 6, fill="wood")
    # books
    cols = ["coral", "teal", "sun", "lav", "blue"]
    x = sx0 + 14
    for i, col in enumerate(cols):
        bw = 20 if i % 2 else 24
        bh = 70 + (i % 3) * 8
        C.rrect(x, sy - bh, x + bw, sy, 4, fill=col)
        C.rect(x + 3, sy - bh + 10, x + bw - 3, sy - bh + 15, (255, 255, 255, 140))
        x += bw + 3
    # plant pot
    C.rrect(x + 22, sy - 44, x + 70, sy, 8, fill="coral")
    for a in (-40, -10, 20, 50):
        ang = math.radians(a - 90)
        C.ellipse(x + 46 + 30 * math.cos(ang) - 12, sy - 60 + 30 * math.sin(ang) - 22,
                  x + 46 + 30 * math.cos(ang) + 12, sy - 60 + 30 * math.sin(ang) + 22, fill="green")
    C.circle(x + 46, sy - 58, 14, fill="green_d")
    C.end(shadow=SHADOW)
    # a second small shelf on the left, below the buttons
    C.begin()
    C.rrect(20, off + 560, 150, off + 572, 6, fill="wood")
    C.rrect(34, off + 520, 74, off + 560, 10, fill="sky")
    C.rrect(84, off + 530, 134, off + 560, 8, fill="sun")
    C.end(shadow=SHADOW)
    # rug on the floor
    C.ellipse(60, off + 740, 420, off + 800, fill=(255, 255, 255, 90))
    C.ellipse(90, off + 750, 390, off + 790, fill=(63, 184, 175, 70))
    return C.image()


@art("gameTile.png")
def game_title(name):
    w, h = 440, 210
    C = Canvas(w, h)
    C.begin()
    C.rrect(24, 30, w - 24, h - 30, 40, fill="white")
    C.rrect(24, 30, w - 24, h - 30, 40, outline="teal", width=5)
    C.end(shadow=(0, 6, 6, 80))
    C.text(w / 2, 88, "Tidy", 62, fill="teal", stroke=4, stroke_fill="white")
    C.text(w / 2, 146, "Therapy", 52, fill="coral", stroke=4, stroke_fill="white")
    # sparkles
    for x, y, r in ((52, 52, 16), (w - 56, 60, 13), (w - 70, h - 46, 11)):
        C.star(x, y, r, "sun", inner=0.35, points=4)
    # little broom doodle, kept inside the plate: on a short screen the settings button stands
    # just below the plate's lower left corner
    C.line([(74, 158), (108, 116)], "wood_d", 6)
    C.poly([(62, 156), (82, 164), (77, 176), (56, 171)], fill="sun")
    return C.image()


@art("help.png")
def help_frame(name):
    # measured only: the width of the left-hand round buttons
    return round_button(84, "blue", lambda C, x, y, s: C.text(x, y, "?", s * 0.7))


@art("play.png")
def play_button(name):
    return button(240, 96, "Play", "green", icon=lambda C, x, y, s: icon_play(C, x, y, s * 1.3))


# The settings and about buttons stand 5/48 of the height apart, 67 units on a 640-high screen:
# drawn 66 across in their 84-unit pictures (which keep the touch area) they never meet.
@art("setup.png")
def setup_button(name):
    return round_button(84, "teal", lambda C, x, y, s: icon_gear(C, x, y, s, hole="teal"), pad=9)


@art("about.png")
def about_button(name):
    return round_button(84, "sun_d", icon_info, pad=9)


@art("VSmodelimage.png")
def vs_button(name):
    w, h = 112, 112
    C = Canvas(w, h)
    C.begin()
    C.circle(w / 2, h / 2 + 3, 48, fill=darker("purple", 0.22))
    C.circle(w / 2, h / 2, 48, fill="purple")
    C.circle(w / 2, h / 2, 48, outline=(255, 255, 255, 150), width=3)
    C.end(shadow=SMALL_SHADOW)
    icon_players(C, w / 2, h / 2 - 10, 56, a="coral", b="sky")
    C.rrect(16, h - 40, w - 16, h - 14, 12, fill="sun")
    C.text(w / 2, h - 27, "2 players", 13, fill="ink")
    return C.image()


def total_panel(icon, left, right, lift, ink, w, half, slant=3, stroke=3.5, disc=(32, 23, 37)):
    """A star or crown total: two labels at left/40 and right/40 of the width, lift units above the
    middle, a slash as tall as their digits (2 half units) half-way between them, and the icon on a
    disc at the right end, clear of a two-digit maximum. slant: the slash's height over its width;
    disc: the icon's inset from the right edge, the disc's radius and the icon's size."""
    h = 64
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 6, w - 4, h - 6, 26, fill=(255, 255, 255, 240))
    C.rrect(4, 6, w - 4, h - 6, 26, outline="sun_d", width=3)
    C.end(shadow=SMALL_SHADOW)
    cy = h / 2 - lift
    sx = w * (left + right) / 80
    C.line([(sx + half / slant, cy - half), (sx - half / slant, cy + half)], ink, stroke)
    inset, radius, size = disc
    C.circle(w - inset, h / 2, radius, fill=lighter("sun_d", 0.6))
    icon(C, w - inset, h / 2, size)
    return C.image()


@art("allstarNum.png")
def menu_star_total(name):
    return total_panel(icon_star, 9, 22, 0, "ink", 200, 9)


@art("alldiademaNum.png")
def menu_crown_total(name):
    return total_panel(icon_crown, 9, 22, 0, "ink", 200, 9)


def map_total(icon):
    # The map's labels lean away from the slash (the total to the left, the maximum to the right)
    # and its digits are wider than the menu's, so the slash stands steeper and thinner and the
    # icon sits further right: two two-digit numbers keep about 14 units either side of it.
    return total_panel(icon, 11, 24, 2, "teal_d", 232, 11, slant=4, stroke=3, disc=(29, 21, 34))


@art("XingXing.png")
def map_star_total(name):
    return map_total(icon_star)


@art("HuangGuan.png")
def map_crown_total(name):
    return map_total(icon_crown)


@art("promptBox.png")
def prompt_box(name):
    C = panel(460, 300, None)
    return C.image()


@art("signout.png")
def signout(name):
    C = Canvas(400, 110)
    C.text(200, 36, "Leave the game?", 32, fill="ink")
    C.text(200, 80, "Your progress is saved.", 20, fill="ink2", bold=False)
    return C.image()


@art("sure.png")
def sure_button(name):
    return button(180, 72, "Leave", "coral")


@art("cancel.png")
def cancel_button(name):
    return button(180, 72, "Stay", "teal")


# -- settings and about --------------------------------------------------------
@art("mainsetbg.png")
def mainsetbg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (236, 248, 246), (255, 246, 232)), 0, 0)
    C.begin()
    C.rrect(24, 150, w - 24, h - 130, 36, fill="white")
    C.end(shadow=(0, 6, 8, 70))
    C.rrect(24, 150, w - 24, h - 130, 36, outline="mint", width=4)
    rnd = random.Random(7)
    for _ in range(10):
        x = rnd.uniform(0, w)
        y = rnd.choice([rnd.uniform(0, 140), rnd.uniform(h - 120, h)])
        C.circle(x, y, rnd.uniform(8, 26), fill=(63, 184, 175, 40))
    return C.image()


@art("setuptltle.png")
def setup_title(name):
    return banner(300, 96, "Settings", "teal")


@art("abouttitle.png")
def about_title(name):
    return banner(300, 96, "About", "sun_d")


def setting_row(caption, icon):
    w, h = 380, 86
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 6, w - 6, h - 8, 30, fill="cream")
    C.rrect(6, 6, w - 6, h - 8, 30, outline="mint", width=3)
    C.end(shadow=SMALL_SHADOW)
    C.circle(46, h / 2 - 1, 26, fill="teal")
    icon(C, 46, h / 2 - 1, 36)
    C.text(86, h / 2 - 1, caption, 28, fill="ink", anchor="lm")
    return C.image()


@art("setupmusic.png")
def setup_music(name):
    return setting_row("Music", icon_note)


@art("setupsound.png")
def setup_sound(name):
    return setting_row("Sound", icon_speaker)


def toggle(on):
    w, h = 112, 60
    C = Canvas(w, h)
    col = "green" if on else "grey"
    C.begin()
    C.rrect(6, 6, w - 6, h - 8, 23, fill=darker(col, 0.15))
    C.rrect(6, 6, w - 6, h - 11, 23, fill=col)
    C.end(shadow=SMALL_SHADOW)
    kx = w - 30 if on else 30
    C.circle(kx, h / 2 - 2, 19, fill="white")
    C.text(38 if on else w - 40, h / 2 - 3, "ON" if on else "OFF", 16, fill="white")
    return C.image()


@art("gamemusicoff.png")
def toggle_on(name):
    # shown while the sound is on; a tap turns it off
    return toggle(True)


@art("gamemusicon.png")
def toggle_off(name):
    return toggle(False)


@art("backitem.png")
def back_item(name):
    return round_button(72, "coral", icon_back)


@art("aboutword.png")
def about_word(name):
    w, h = 420, 360
    C = Canvas(w, h)
    C.text(w / 2, 34, "Tidy Therapy", 34, fill="teal")
    # rows 65..115 stay free for the version label
    body = ("Eighteen little games for a tidy\nmind, in three courses of\ntreatment. "
            "Earn stars to open\nthe next level, win crowns to\nopen the two-player games.")
    C.text(w / 2, 200, body, 21, fill="ink", bold=False, spacing=8)
    C.text(w / 2, 322, "Thank you for playing!", 20, fill="coral")
    return C.image()


# -- course pager --------------------------------------------------------------
@art("dotbg.png")
def dot_bg(name):
    C = Canvas(22, 22)
    C.circle(11, 11, 8, fill=(255, 255, 255, 200))
    C.circle(11, 11, 8, outline="ink2", width=2)
    return C.image()


@art("dot.png")
def dot(name):
    C = Canvas(22, 22)
    C.circle(11, 11, 9, fill="coral")
    C.circle(11, 11, 9, outline="white", width=2)
    return C.image()


@art("gamelevel5_bg.png")
def gamelevel5_bg(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (246, 226, 236), (255, 244, 226)), 0, 0)
    rnd = random.Random(55)
    for _ in range(26):
        C.star(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(5, 12), (255, 255, 255, 150),
               inner=0.4, points=4)
    for i in range(5):
        C.rect(0, 120 + i * 160, w, 124 + i * 160, (255, 255, 255, 90))
    return C.image()


@art("levelimage19.png")
def coming_soon(name):
    w, h = 400, 320
    C = panel(w, h, "More soon", "purple")
    for i, col in enumerate(("coral", "teal", "sun")):
        C.begin()
        C.rrect(70 + i * 95, 110, 140 + i * 95, 180, 18, fill=col)
        C.end(shadow=SMALL_SHADOW)
        C.text(105 + i * 95, 145, "?", 40)
    C.text(w / 2, 225, "New treatments are", 24, fill="ink")
    C.text(w / 2, 256, "on their way.", 24, fill="ink")
    return C.image()


def arrow_frame(k):
    w, h = 76, 52
    C = Canvas(w, h)
    dx = (k - 2) * 5
    C.begin()
    C.poly([(10 + dx, 14), (44 + dx, 14), (44 + dx, 4), (68 + dx, 26), (44 + dx, 48), (44 + dx, 38),
            (10 + dx, 38)], fill=mix("sun", "coral", (k - 1) * 0.35))
    C.end(shadow=SMALL_SHADOW)
    C.poly([(10 + dx, 14), (44 + dx, 14), (44 + dx, 4), (68 + dx, 26), (44 + dx, 48), (44 + dx, 38),
            (10 + dx, 38)], outline="white", width=2)
    return C.image()


@art("jiantou1.png", "jiantou2.png", "jiantou3.png")
def arrows(name):
    return arrow_frame(int(name[7]))


def wave(C, y, amp, phase, fill, w=480, h=854):
    """A gentle wave across the width, filled down to the bottom."""
    pts = [(x, y + amp * math.sin(x / w * 2 * math.pi * 1.5 + phase)) for x in range(0, w + 1, 8)]
    C.poly(pts + [(w, h), (0, h)], fill=fill)


def treatment_bg(top, bottom, accent, seed):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, top, bottom), 0, 0)
    rnd = random.Random(seed)
    for _ in range(18):
        C.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(8, 30), fill=c(accent, 45))
    # top bar strip
    C.rect(0, 0, w, 110, (255, 255, 255, 110))
    C.rect(0, 108, w, 112, (255, 255, 255, 160))
    # Soft hills along the bottom with a few sparkles: the page dots and arrows stand on them, and
    # on a tall screen (the picture is stretched to the height) they fill the band under the grid.
    wave(C, h - 150, 9, 0.4, c(accent, 34))
    wave(C, h - 108, 8, 2.2, c(accent, 52))
    wave(C, h - 62, 6, 4.1, (255, 255, 255, 120))
    for _ in range(9):
        x, y = rnd.uniform(20, w - 20), rnd.uniform(h - 130, h - 70)
        C.star(x, y, rnd.uniform(4, 7), (255, 255, 255, 190), inner=0.35, points=4)
    return C.image()


@art("treatment1.png")
def treatment1(name):
    return treatment_bg((206, 238, 232), (246, 250, 236), "teal", 11)


@art("treatment2.png")
def treatment2(name):
    return treatment_bg((214, 230, 250), (244, 240, 252), "blue", 12)


@art("treatment3.png")
def treatment3(name):
    return treatment_bg((252, 226, 218), (255, 246, 228), "coral", 13)


def course_title(text, colour):
    w, h = 190, 60
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 4, w - 4, h - 8, 24, fill=colour)
    C.end(shadow=SMALL_SHADOW)
    C.rrect(4, 4, w - 4, h - 8, 24, outline=(255, 255, 255, 170), width=3)
    C.text(w / 2, (h - 4) / 2, text, 26, stroke=2, stroke_fill=darker(colour, 0.3))
    return C.image()


@art("onetreatment.png")
def one_treatment(name):
    return course_title("Course 1", "teal")


@art("twotreatment.png")
def two_treatment(name):
    return course_title("Course 2", "blue")


@art("threetreatment.png")
def three_treatment(name):
    return course_title("Course 3", "coral")


@art("box.png")
def level_box(name):
    # frame around a level picture (picture 170 x 140)
    w, h = 186, 156
    C = Canvas(w, h)
    C.rrect(2, 2, w - 2, h - 2, 22, outline="white", width=6)
    C.rrect(2, 2, w - 2, h - 2, 22, outline=(46, 58, 89, 60), width=2)
    return C.image()


@art("boxlock.png")
def box_lock(name):
    # placed 10 below the level picture: the top 156 rows cover the picture's frame exactly and
    # the lowest 20 stay clear. Rows 88 to 128 lie over the picture's title band: a solid plate
    # there hides the title whole (a title cut by the lock reads as a broken word); the lock sits
    # on the picture's scene above it.
    w, h = 186, 176
    C = Canvas(w, h)
    C.begin()
    C.rrect(2, 2, w - 2, 154, 22, fill=(60, 70, 96, 165))
    C.end()
    C.rrect(10, 86, w - 10, 130, 14, fill=(52, 60, 84))
    C.text(w / 2, 108, "Locked", 18, fill=(214, 220, 234))
    C.rrect(2, 2, w - 2, 154, 22, outline=(255, 255, 255, 90), width=3)
    C.circle(w / 2, 46, 32, fill=(255, 255, 255, 225))
    icon_lock(C, w / 2, 38, 52)
    return C.image()


# the star places straddle the bottom edge of the picture's white frame, half on the card and
# half on the page, so they carry a white rim and a grey outline that read on both
@art("boxstart_bg.png")
def box_star_bg(name):
    C = Canvas(30, 30)
    C.rounded_star(15, 15.5, 14, "white")
    C.rounded_star(15, 15.5, 12, "grey_d")
    C.rounded_star(15, 15.5, 9.5, (208, 214, 224))
    return C.image()


@art("boxstart.png")
def box_star(name):
    C = Canvas(30, 30)
    C.rounded_star(15, 15.5, 14, "white")
    C.rounded_star(15, 15.5, 12, "sun_d")
    C.rounded_star(15, 15, 10.5, "sun")
    C.rounded_star(14, 13.5, 4, lighter("sun", 0.6))
    return C.image()


@art("diadema_L.png")
def crown_lit(name):
    C = Canvas(46, 38)
    C.begin()
    icon_crown(C, 23, 19, 38, "sun")
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("diadema_B.png")
def crown_dark(name):
    C = Canvas(46, 38)
    icon_crown(C, 23, 19, 38, "grey")
    return C.image()


@art("propbg.png")
def prop_bg(name):
    w, h = 150, 50
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, 5, w - 4, h - 5, 20, fill=(255, 255, 255, 235))
    C.rrect(4, 5, w - 4, h - 5, 20, outline="blue", width=3)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("timeimage.png")
def time_image(name):
    C = Canvas(54, 54)
    C.begin()
    icon_hourglass(C, 27, 27, 46)
    C.end(shadow=SMALL_SHADOW)
    return C.image()


# -- level intro ----------------------------------------------------------------
@art("gameallSetup.png")
def game_all_setup(name):
    w, h = 480, 854
    C = Canvas(w, h, ss=2)
    C.paste(gradient(w, h, (220, 240, 250), (255, 244, 230)), 0, 0)
    rnd = random.Random(21)
    for i in range(9):
        y = 60 + i * 92
        C.rect(0, y, w, y + 34, (255, 255, 255, 55))
    for _ in range(12):
        C.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(10, 28), fill=(126, 200, 236, 50))
    return C.image()


@art("gametilebg.png")
def game_tile_bg(name):
    w, h = 444, 344
    C = Canvas(w, h)
    C.begin()
    C.rrect(6, 6, w - 6, h - 10, 32, fill="white")
    C.end(shadow=(0, 6, 6, 90))
    C.rrect(6, 6, w - 6, h - 10, 32, outline="teal", width=6)
    return C.image()


@art("menuhistoryscore.png")
def history_score(name):
    # the best-score label is centred at 14/20 of the width and 12/20 of the height from the
    # bottom, so the plate's body is centred on that row and the lowest rows are only shadow; the
    # body stays short so that on a 854-high view it clears the picture card above it
    w, h = 300, 60
    cy = h * 8 / 20
    C = Canvas(w, h)
    C.begin()
    C.rrect(4, cy - 22, w - 4, cy + 22, 22, fill=(255, 255, 255, 240))
    C.rrect(4, cy - 22, w - 4, cy + 22, 22, outline="sun_d", width=3)
    C.end(shadow=SMALL_SHADOW)
    C.rrect(9, cy - 17, 128, cy + 17, 17, fill="sun")
    C.text(68.5, cy, "Best score", 16, fill="ink")
    return C.image()
