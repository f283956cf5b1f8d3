"""The in-play display, the pause panel, the continue dialog and the results layer."""
import math

from gfx import Canvas, darker, lighter, c, mix, rotate
from . import art
from .common import (SHADOW, SMALL_SHADOW, button, round_button, panel, banner, big_text, icon_star,
                     icon_crown, icon_hourglass, icon_pause, icon_note, icon_speaker, icon_cross,
                     icon_check, icon_play, icon_clock, face, _round_mask)


# -- HUD -------------------------------------------------------------------------
@art("pausebutton.png")
def pause_button(name):
    return round_button(66, "teal", icon_pause)


@art("FenShu.png")
def score_caption(name):
    # the score label (scale 0.4) is centred 25 units right of this plate's centre, room for five
    # digits; the plate ends before the time label to its right begins
    w, h = 160, 46
    C = Canvas(w, h)
    C.begin()
    C.rrect(3, 3, w - 3, h - 5, 18, fill=(46, 58, 89, 150))
    C.end(shadow=SMALL_SHADOW)
    C.rrect(6, 7, 53, h - 9, 13, fill="sun")
    C.text(29.5, (h - 2) / 2, "Score", 11, fill="ink")
    return C.image()


@art("SuDuTiShi.png")
def hurry(name):
    # a deep plate: the hint fades in and out over pale screens, and its white words must still read
    return button(236, 60, "Hurry up!", "red_d")


def bar(fill_col, back=False):
    # nine-slice source: caps 9 left, 10 right, 7 top, 8 bottom, the middle 1 x 1
    C = Canvas(20, 16)
    if back:
        C.rrect(0, 0, 20, 16, 8, fill=(46, 58, 89, 170))
        C.rrect(1, 1, 19, 15, 7, outline=(255, 255, 255, 200), width=1)
    else:
        C.rrect(1, 2, 19, 14, 6, fill=fill_col)
        C.rect(4, 4, 16, 7, lighter(fill_col, 0.5))
    return C.image()


@art("JinDuTiao_An.png")
def bar_back(name):
    return bar(None, back=True)


@art("JinDuTiao_Liang.png")
def bar_fill(name):
    return bar(c("sun"))


# The marks stand at the star thresholds along the bar; the closest two of any level are 16 units
# apart, so a mark is at most 16 wide and neighbours never overlap.
@art("XingXing_An.png")
def star_mark(name):
    C = Canvas(18, 18)
    C.rounded_star(9, 9, 8, "white")
    C.rounded_star(9, 9, 6, "grey")
    return C.image()


@art("XingXing_Liang.png")
def star_mark_lit(name):
    C = Canvas(18, 18)
    C.rounded_star(9, 9.3, 8, "sun_d")
    C.rounded_star(9, 9, 7, "sun")
    C.rounded_star(8.5, 8.3, 2.6, lighter("sun", 0.6))
    return C.image()


@art("HuangGuan_An.png")
def crown_mark(name):
    C = Canvas(36, 30)
    icon_crown(C, 18, 15, 32, "grey")
    return C.image()


@art("HuangGuan_Liang.png")
def crown_mark_lit(name):
    C = Canvas(38, 32)
    icon_crown(C, 19, 16, 34, "sun")
    return C.image()


@art("ready.png")
def ready(name):
    return big_text(330, 130, "Ready?", "sun", size=86)


@art("go.png")
def go(name):
    return big_text(240, 140, "Go!", "green", size=104)


@art("star1.png", "star2.png", "star3.png", "star4.png", "star5.png")
def burst_star(name):
    k = int(name[4])
    col = ["sun", "coral", "teal", "lav", "sky"][k - 1]
    s = [30, 24, 28, 22, 26][k - 1]
    C = Canvas(s + 4, s + 4)
    C.rounded_star((s + 4) / 2, (s + 4) / 2, s / 2, col, rot=k * 9)
    return C.image()


@art("newrecord.png")
def new_record(name):
    # shown between the results' crown and close button, above the stars: the room there is about
    # 94 x 62 units
    w, h = 92, 62
    C = Canvas(w, h)
    C.begin()
    C.rrect(3, 3, w - 3, h - 7, 18, fill="red")
    C.rrect(3, 3, w - 3, h - 7, 18, outline="white", width=3)
    C.end(shadow=SMALL_SHADOW)
    C.text(w / 2, 18, "NEW", 17, stroke=2, stroke_fill="red_d")
    C.text(w / 2, 39, "record!", 18, stroke=2, stroke_fill="red_d")
    return C.image()


# -- pause panel -----------------------------------------------------------------
@art("ZanTing.png")
def pause_panel(name):
    C = panel(340, 450, "Paused", "teal", title_size=30)
    return C.image()


@art("JiXuTiaoZhan_1.png")
def pause_continue(name):
    return button(250, 72, "Continue", "green", icon=icon_play)


@art("ChongXinKaiShi.png")
def pause_restart(name):
    return button(250, 72, "Restart", "blue")


@art("TuiChuBeGuan.png")
def pause_quit(name):
    return button(250, 72, "Quit level", "coral")


@art("YinYueShengYin.png")
def pause_music(name):
    return round_button(74, "purple", icon_note)


@art("ShengYingTuBiao.png")
def pause_sound(name):
    return round_button(74, "purple", icon_speaker)


@art("GuanBiXiaoGuo.png")
def off_mark(name):
    C = Canvas(74, 74)
    C.circle(37, 36, 30, outline="red", width=6)
    C.line([(17, 57), (57, 15)], "red", 6)
    return C.image()


# -- continue dialog -----------------------------------------------------------
@art("timeout.png")
def time_out(name):
    return banner(400, 140, "Time's up!", "coral")


@art("FuHuoTanKuang.png")
def continue_popup(name):
    w, h = 420, 380
    C = panel(w, h, "Keep playing?", "blue", title_size=28)
    C.begin()
    icon_hourglass(C, 130, 150, 96)
    C.end(shadow=SMALL_SHADOW)
    C.text(192, 134, "+5 seconds", 28, fill="blue", anchor="lm")
    C.text(192, 170, "to beat your score", 17, fill="ink2", anchor="lm", bold=False)
    # bottom line: "Continues left  n / m"; the two numbers (narrow digits at scale 0.7) are
    # centred at x 240 and 260, so the slash is a steep thin stroke right between them
    cy = h - 38
    C.rrect(76, cy - 17, 284, cy + 17, 17, fill=lighter("sky_l", 0.3))
    C.text(228, cy, "Continues left", 15, fill="ink2", anchor="rm")
    C.line([(251.3, cy - 7.5), (248.7, cy + 7.5)], "ink2", 2.2)
    return C.image()


@art("MianFeFuHuo.png")
def free_continue(name):
    return button(184, 80, "Watch an ad\n+5 s", "green", size=19)


@art("FuHuo.png")
def prop_continue(name):
    return button(184, 80, "Use a time\nprop: +5 s", "blue", size=19)


@art("DaoJuBuZu.png")
def no_props(name):
    w, h = 380, 250
    C = panel(w, h, "No time props", "coral", title_size=26)
    C.begin()
    icon_hourglass(C, 80, 150, 70)
    C.end(opacity=0.5)
    C.text(220, 136, "You have used all", 20, fill="ink", bold=False)
    C.text(220, 164, "your time props.", 20, fill="ink", bold=False)
    return C.image()


@art("keepfives.png")
def keep_five(name):
    return banner(360, 120, "+5 seconds!", "green")


def count_digit(d):
    return big_text(150, 170, d, "sun", size=150, stroke=7)


@art("numthree.png")
def num_three(name):
    return count_digit("3")


@art("numtwo.png")
def num_two(name):
    return count_digit("2")


@art("numone.png")
def num_one(name):
    return count_digit("1")


@art("overclose.png")
def over_close(name):
    return round_button(64, "coral", icon_cross)


@art("close.png")
def close_small(name):
    return round_button(56, "grey_d", icon_cross)


@art("toolnumshow.png")
def tool_num_show(name):
    # The picture is centred 110 from the left and 55 below the top of the screen, and the prop
    # count label sits at (138, 35) on it, from its lower-left corner. The pause button and the
    # score take the top 110 units left of x 93 and the top 81 up to x 320 at every height, and
    # the popup starts 130 below the top on the shortest screen: so the badge is drawn low and to
    # the right in a mostly empty picture, in the free band 83 to 129 below the top, x 96 to 236,
    # with the count at its left end.
    w, h = 264, 172
    x0, x1, y0, y1 = 118, 258, 114, 160  # the badge; the count's centre is (138, 137) from the top
    C = Canvas(w, h)
    C.begin()
    C.rrect(x0, y0, x1, y1, 22, fill=(255, 255, 255, 240))
    C.rrect(x0, y0, x1, y1, 22, outline="blue", width=3)
    C.end(shadow=SMALL_SHADOW)
    C.text(188, (y0 + y1) / 2, "props", 16, fill="ink")
    icon_hourglass(C, 236, (y0 + y1) / 2, 34)
    return C.image()


# -- results --------------------------------------------------------------------
RESULT_W, RESULT_H = 440, 560
STAR_SLOTS = [(-122, 160), (-61, 144), (0, 140), (61, 144), (122, 160)]


def result_star(k, col="sun"):
    s = 66
    C = Canvas(s + 8, s + 8)
    C.begin()
    icon_star(C, (s + 8) / 2, (s + 8) / 2, s, col)
    C.end(shadow=SMALL_SHADOW)
    return rotate(C.image(), (k - 3) * 6)


@art("TiaoZhanChengGoDi.png")
def result_panel(name):
    w, h = RESULT_W, RESULT_H
    C = panel(w, h, None)
    # ribbon under the stars
    C.rrect(40, 28, w - 40, 196, 40, fill=(255, 220, 140, 110))
    # empty crown and star places (positions fixed by the results layer, from the top)
    icon_crown(C, w / 2, 68, 84, (230, 222, 206))
    # each place turned like the star that lands on it (result_star), so none peeks out beside it
    for k, (dx, dy) in enumerate(STAR_SLOTS, start=1):
        C.rounded_star(w / 2 + dx, dy, 28, (232, 224, 210), rot=(k - 3) * 6)
    # score and best rows (labels centred at x 215, 267 and 303 from the top)
    # 34 high: the rows are 36 apart, and on a 640-high screen the retry button comes up to just
    # under the best row
    for y, cap, col in ((h - 333, "Score", "teal"), (h - 297, "Best", "sun_d")):
        C.rrect(40, y - 17, w - 40, y + 17, 17, fill=lighter(col, 0.75))
        C.text(56, y, cap, 18, fill=darker(col, 0.2), anchor="lm")
    panel_floor(C, w, h)
    return C.image()


def panel_floor(C, w, h):
    """Soft waves and confetti in the bottom 70 units of the results panel: the buttons slide in
    above them at every height, and without them a tall screen shows a blank band there."""
    C.begin()
    for y, amp, phase, fill in ((h - 78, 6, 0.6, (255, 220, 140, 90)), (h - 52, 5, 2.4, (255, 206, 120, 110))):
        pts = [(x, y + amp * math.sin(x / w * 2 * math.pi * 1.2 + phase)) for x in range(0, w + 1, 8)]
        C.poly(pts + [(w, h), (0, h)], fill=fill)
    for k, (x, y) in enumerate(((70, 34), (128, 20), (196, 30), (262, 18), (318, 32), (378, 22))):
        col = ["coral", "teal", "sun_d", "lav", "sky", "coral"][k]
        C.rounded_star(x, h - y, 7, c(col, 200), rot=k * 17)
    C.end(clip=_round_mask(C, 8, 8, w - 8, h - 12, 28))
    C.rrect(8, 8, w - 8, h - 12, 28, outline=darker("cream", 0.12), width=2)


@art("TiaoZhanShiBaiKuang.png")
def fail_panel(name):
    # centred on the screen; the retry button stands 206 (854 high) to 188 (1040 high) below the
    # centre, so the frame reaches far enough down to hold it
    w, h = 440, 520
    C = panel(w, h, "Not quite!", "grey_d", title_size=30)
    C.circle(w / 2, 160, 58, fill="sky")
    face(C, w / 2, 160, 58, "sad")
    C.text(w / 2, 252, "No star this time.", 24, fill="ink")
    C.text(w / 2, 286, "Have another go!", 22, fill="ink2", bold=False)
    for k in range(5):
        C.rounded_star(w / 2 + (k - 2) * 44, 344, 17, (232, 224, 210))
    return C.image()


@art("ChongXinTiaoZhan.png")
def retry(name):
    return button(260, 76, "Retry", "blue")


@art("TiaoZhanXiaYiGuan.png")
def next_level(name):
    return button(260, 76, "Next level", "green")


@art("KaiQiXinGuanQia.png")
def new_level(name):
    return button(260, 76, "Next: new level!", "coral")


@art("XingXingTuBiao_1.png", "XingXingTuBiao_2.png", "XingXingTuBiao_3.png", "XingXingTuBiao_4.png",
     "XingXingTuBiao_5.png")
def result_stars(name):
    return result_star(int(name[-5]))


@art("HuanggGuanTuBiao.png")
def result_crown(name):
    C = Canvas(104, 84)
    C.begin()
    icon_crown(C, 52, 42, 92, "sun")
    C.end(shadow=SMALL_SHADOW)
    return C.image()


@art("PingLunTanKuang.png")
def rating_popup(name):
    w, h = 400, 330
    C = panel(w, h, "Enjoying the game?", "purple", title_size=24)
    for i in range(5):
        icon_star(C, 80 + i * 60, 120, 44)
    C.text(w / 2, 178, "A rating helps us a lot.", 20, fill="ink", bold=False)
    return C.image()


@art("LiJiPingLun.png")
def rate_now(name):
    return button(230, 76, "Rate now", "green")


@art("vsmodelTile.png")
def vs_unlocked_tile(name):
    w, h = 400, 150
    C = Canvas(w, h)
    icon_players_big(C, 60, 60, 70)
    C.text(250, 44, "Two-player mode", 24, fill="purple")
    C.text(250, 76, "is open now!", 24, fill="purple")
    C.text(w / 2, 122, "Play with a friend on one phone.", 17, fill="ink2", bold=False)
    return C.image()


def icon_players_big(C, x, y, s):
    from .common import icon_players
    C.circle(x, y, s * 0.62, fill=lighter("purple", 0.6))
    icon_players(C, x, y + 4, s, "coral", "blue")


@art("vsmodelButton.png")
def vs_button_go(name):
    return button(240, 76, "Let's play", "purple")
