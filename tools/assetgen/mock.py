"""Composed mock screens from the generated files, laid out by the formulas of each screen.

Only for looking at the art: `main.py --mock DIR` or `python3 mock.py ASSETS OUT`.
Positions are in design units with the origin at the lower left, as the game places them.
"""
import os
import plistlib
import re
import sys

from PIL import Image

W = 480


class Screen:
    def __init__(self, assets, H=854):
        self.assets = assets
        self.H = H
        self.img = Image.new("RGBA", (W, H), (0, 0, 0, 255))
        self.frames = {}
        for f in os.listdir(assets):
            if f.endswith(".plist"):
                with open(os.path.join(assets, f), "rb") as fh:
                    pl = plistlib.load(fh)
                page = Image.open(os.path.join(assets, pl["metadata"]["textureFileName"])).convert("RGBA")
                for name, fr in pl["frames"].items():
                    x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
                    self.frames[name] = page.crop((x, y, x + w, y + h))

    def pic(self, name):
        if name in self.frames:
            return self.frames[name]
        return Image.open(os.path.join(self.assets, name)).convert("RGBA")

    def put(self, name, x, y, ax=0.5, ay=0.5, sx=1.0, sy=1.0, rot=0, tint=None, alpha=255):
        im = self.pic(name) if isinstance(name, str) else name
        if sx != 1.0 or sy != 1.0:
            im = im.resize((max(1, int(im.width * sx)), max(1, int(im.height * sy))), Image.LANCZOS)
        if tint:
            r, g, b = tint
            px = [tuple(int(v * t / 255) for v, t in zip(p[:3], (r, g, b))) + (p[3],) for p in im.getdata()]
            im = im.copy()
            im.putdata(px)
        if alpha < 255:
            im = im.copy()
            im.putalpha(im.getchannel("A").point(lambda v: v * alpha // 255))
        if rot:
            im = im.rotate(-rot, resample=Image.BICUBIC, expand=True)
        left = x - im.width * ax
        top = self.H - (y + im.height * (1 - ay))
        self.img.alpha_composite(im, (int(round(left)), int(round(top))))
        return im.size

    def size(self, name):
        return self.pic(name).size

    def dim(self, alpha):
        self.img.alpha_composite(Image.new("RGBA", self.img.size, (0, 0, 0, alpha)))

    def label(self, fnt, text, x, y, scale=1.0, tint=None):
        lines = open(os.path.join(self.assets, fnt)).read().splitlines()
        chars = {}
        page = None
        line_h = base = 0
        for ln in lines:
            kv = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', ln))
            if ln.startswith("common"):
                line_h, base = int(kv["lineHeight"]), int(kv["base"])
            elif ln.startswith("page"):
                page = Image.open(os.path.join(self.assets, kv["file"].strip('"'))).convert("RGBA")
            elif ln.startswith("char "):
                chars[int(kv["id"])] = {k: int(v) for k, v in kv.items() if k != "id" and v.lstrip("-").isdigit()}
        width = sum(chars[ord(ch)]["xadvance"] for ch in text if ord(ch) in chars)
        out = Image.new("RGBA", (max(1, width + 10), line_h + 10), (0, 0, 0, 0))
        pen = 0
        for ch in text:
            g = chars.get(ord(ch))
            if not g:
                continue
            if g["width"]:
                glyph = page.crop((g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"]))
                out.alpha_composite(glyph, (pen + g["xoffset"] + 5, g["yoffset"] + 5))
            pen += g["xadvance"]
        out = out.crop((5, 5, 5 + max(1, width), 5 + line_h))
        self.put(out, x, y, sx=scale, sy=scale, tint=tint)

    def save(self, path):
        self.img.convert("RGB").save(path)


def hud(s, thresholds=(1500, 3000, 5000, 7000, 9000), target=12000, score=5200, time="17:42"):
    H = s.H
    s.put("FenShu.png", W / 2, H * 51 / 54)
    s.label("gameScoreNum.fnt", str(score), W / 2 + 25, H * 51 / 54 + 2, 0.4)
    s.label("gametimeNum.fnt", time, W * 16 / 20, H * 51 / 54)
    s.put("pausebutton.png", W * 0.125, H * 50 / 54)
    bw, bh = s.size("JinDuTiao_An.png")
    s.put("JinDuTiao_An.png", 240, H * 48 / 54 - 2, ax=0, sx=204 / bw)
    fill = min(200, score * 190 // target + 10)
    s.put("JinDuTiao_Liang.png", 242, H * 48 / 54 - 2, ax=0, sx=fill / bw)
    for t in thresholds:
        x = W * 0.5 + 12 + t * 190 // target
        s.put("XingXing_Liang.png" if score >= t else "XingXing_An.png", x, H * 48 / 54)
    s.put("HuangGuan_An.png", W * 0.5 + 220, H * 48 / 54)


def main_menu(a, H):
    s = Screen(a, H)
    s.put("maininterface.png", W / 2, H / 2)
    s.put("gameTile.png", W / 2, H * 13 / 16)
    wh = s.size("help.png")[0]
    s.put("play.png", W / 2, H * 3 / 16)
    s.put("setup.png", wh / 2 + 10, H * 31 / 48)
    s.put("about.png", wh / 2 + 10, H * 13 / 24)
    s.put("VSmodelimage.png", W * 7 / 8 - 5, H * 3 / 16 + 5)
    for name, x, a_, b_ in (("allstarNum.png", W / 4, "23", "90"), ("alldiademaNum.png", W * 3 / 4, "4", "18")):
        w, h = s.size(name)
        s.put(name, x, H / 16)
        s.label("guankaNum.fnt", a_, x - w / 2 + w * 9 / 40, H / 16)
        s.label("guankaNum.fnt", b_, x - w / 2 + w * 22 / 40, H / 16)
    return s


def exit_dialog(a):
    s = main_menu(a, 854)
    H = s.H
    s.dim(200)
    s.put("promptBox.png", W / 2, H / 2)
    s.put("signout.png", W / 2, H * 11 / 20)
    s.put("sure.png", W / 2 - 120, H / 2 - 70)
    s.put("cancel.png", W / 2 + 120, H / 2 - 70)
    return s


def settings(a):
    s = Screen(a)
    H = s.H
    s.put("mainsetbg.png", 0, 0, ax=0, ay=0, sy=H / 854)
    bw, bh = s.size("backitem.png")
    s.put("backitem.png", bw / 2 + 10, bh / 2 + 10)
    s.put("setuptltle.png", W / 2, H * 7 / 8)
    s.put("setupmusic.png", W / 2, H * 5 / 8)
    s.put("setupsound.png", W / 2, H * 11 / 24)
    s.put("gamemusicoff.png", W * 13 / 20, H * 5 / 8)
    s.put("gamemusicon.png", W * 13 / 20, H * 11 / 24)
    return s


def about(a):
    s = Screen(a)
    H = s.H
    s.put("mainsetbg.png", 0, 0, ax=0, ay=0, sy=H / 854)
    bw, bh = s.size("backitem.png")
    s.put("backitem.png", bw / 2 + 10, bh / 2 + 10)
    s.put("abouttitle.png", W / 2, H * 7 / 8)
    s.put("aboutword.png", W / 2, H * 4 / 8)
    s.label("aboutworld.fnt", "V1.0.3", W / 2, H * 24 / 40)
    return s


def course_map(a, H, course=1, unlocked=3):
    s = Screen(a, H)
    R0, P, G = (489, 603, 180) if H == 720 else (int(H * 16 / 25), int(H * 125 / 160), 195)
    s.put("treatment%d.png" % course, W / 2, H / 2, sy=H / 854)
    classes = [1, 3, 4, 5, 6, 2] if course == 1 else list(range(course * 6 - 5, course * 6 + 1))
    stars = [5, 3, 1, 0, 0, 0]
    for name, x, a_, b_ in (("XingXing.png", W / 4, "9", "30"), ("HuangGuan.png", W * 3 / 4, "1", "6")):
        w, h = s.size(name)
        s.put(name, x, P)
        s.label("ziti.fnt", a_, x - w / 2 + w * 11 / 40, P + 2)
        s.label("ziti.fnt", b_, x - w / 2 + w * 24 / 40, P + 2)
    for p in range(6):
        L = (course - 1) * 6 + p + 1
        x = W / 4 if p % 2 == 0 else W * 3 / 4
        y = R0 - G * (p // 2)
        locked = L > unlocked
        s.put("levelimage%d.png" % classes[p], x, y, tint=(80, 80, 80) if locked else None)
        s.put("box.png", x, y)
        s.label("guankaNum.fnt", str(L), x - 70, y + 55)
        if locked:
            s.put("boxlock.png", x, y - 10)
        else:
            h = s.size("levelimage1.png")[1]
            for k in range(5):
                s.put("boxstart.png" if k < stars[p] else "boxstart_bg.png", x - 60 + 30 * k, y - h / 2)
            s.put("diadema_L.png" if p == 0 else "diadema_B.png", W * 16 / 40 if p % 2 == 0 else W * 36 / 40, y + 70)
    s.put("onetreatment.png" if course == 1 else "twotreatment.png", W * 5 / 12, H * 26 / 28)
    yt = H * 13 / 14
    s.put("propbg.png", W * 25 / 32, yt)
    s.put("timeimage.png", W * 33 / 48, yt)
    s.label("ziti.fnt", "3", W * 42 / 54, H * 104 / 112)
    bw = s.size("backitem.png")[0]
    s.put("backitem.png", bw / 2 + 10, yt)
    for x in (W / 2 - 75, W / 2 - 25, W / 2 + 25, W / 2 + 75):
        s.put("dotbg.png", x, H / 32)
    s.put("dot.png", W / 2 - 75, H / 32)
    s.put("jiantou1.png", W - 50, H / 32)
    return s


def intro(a, k=1, H=854):
    s = Screen(a, H)
    s.put("gameallSetup.png", W / 2, H / 2, sy=H / 854)
    w, h = s.size("menuhistoryscore.png")
    s.put("menuhistoryscore.png", W / 2, H * 21 / 48)
    s.label("ziti.fnt", "5200", W / 2 - w / 2 + w * 14 / 20, H * 21 / 48 - h / 2 + h * 12 / 20)
    s.put("propbg.png", W * 25 / 32, H * 13 / 14)
    s.put("timeimage.png", W * 33 / 48, H * 13 / 14)
    bw = s.size("backitem.png")[0]
    s.put("backitem.png", bw / 2 + 10, H * 13 / 14)
    s.label("ziti.fnt", "3", W * 42 / 54, H * 104 / 112)
    s.put("gametilebg.png", W / 2, H * 8 / 12)
    s.put("levelprompt%d.png" % k, W / 2, H * 8 / 12)
    s.put("play.png", W / 2, H / 5)
    return s


def level1(a, H=854):
    s = Screen(a, H)
    s.put("gamelevel7_bg.png", 0, 0, ax=0, ay=0, sy=H / 854)
    ph = s.size("xishoushoujibg.png")[1]
    wh = s.size("water1.png")[1]
    wash = ph / 2 + 140  # the water's middle, 140 above the basins
    for k, pn in enumerate(("xishoushoujibg.png", "xishouqianbaobg.png", "xishouyaoshibg.png")):
        x = W * (2 * k + 1) / 6
        s.put(pn, x, ph / 2)
        s.put("wash.png", x, ph / 2)
        s.put("water_faucet.png", x + 5, wash + wh / 2, ax=1, ay=0)
    x = W * 3 / 6
    s.put("water1.png", x, wash)
    s.put("hand1.png", x, wash - 150)
    s.put("waterspray1.png", x, wash - 100)
    s.put("wateronesecond.png", x, wash - 60)
    hud(s)
    s.put("SuDuTiShi.png", W / 2, H * 45 / 54)
    return s


def pause(a):
    s = level1(a)
    H = s.H
    s.dim(200)
    pw, ph = s.size("ZanTing.png")
    s.put("ZanTing.png", W / 2, H / 2)
    ox, oy = W / 2 - pw / 2, H / 2 - ph / 2
    for name, px, py in (("JiXuTiaoZhan_1.png", pw / 2, ph * 7 / 11 + 20), ("ChongXinKaiShi.png", pw / 2, ph * 5 / 11 + 20),
                         ("TuiChuBeGuan.png", pw / 2, ph * 3 / 11 + 20), ("YinYueShengYin.png", pw / 2 - 60, ph / 11 + 20),
                         ("ShengYingTuBiao.png", pw / 2 + 60, ph / 11 + 20)):
        s.put(name, ox + px, oy + py)
    s.put("GuanBiXiaoGuo.png", ox + pw / 2 + 60, oy + ph / 11 + 20)
    return s


def continue_dialog(a):
    s = level1(a)
    H = s.H
    s.dim(200)
    pw, ph = s.size("FuHuoTanKuang.png")
    s.put("FuHuoTanKuang.png", W / 2, H / 2)
    ox, oy = W / 2 - pw / 2, H / 2 - ph / 2
    s.label("guankaNum.fnt", "2", ox + 240, oy + 38, 0.7)
    s.label("guankaNum.fnt", "3", ox + 260, oy + 38, 0.7)
    bh = s.size("MianFeFuHuo.png")[1]
    s.put("MianFeFuHuo.png", ox + pw * 0.25 + 5, oy + bh + 40)
    s.put("FuHuo.png", ox + pw * 0.75 - 5, oy + bh + 40)
    cw, ch = s.size("overclose.png")
    s.put("overclose.png", ox + pw - cw * 0.125, oy + ph - ch * 0.25)
    s.put("toolnumshow.png", 110, H - 55)
    tw, th = s.size("toolnumshow.png")
    s.label("ziti.fnt", "3", 110 - tw / 2 + 138, H - 55 - th / 2 + 35)
    return s


def results(a, H=854, stars=4, crown=False):
    s = level1(a, H)
    s.dim(200)
    pw, ph = s.size("TiaoZhanChengGoDi.png")
    s.put("TiaoZhanChengGoDi.png", W / 2, H / 2)
    ox, oy = W / 2 - pw / 2, H / 2 - ph / 2
    s.label("ziti.fnt", "5200", ox + 215, oy + 333, 0.9)
    s.label("ziti.fnt", "4800", ox + 215, oy + 297, 0.7)
    cw, ch = s.size("overclose.png")
    s.put("overclose.png", ox + pw - cw / 3, oy + ph - ch / 3)
    for i, (dx, dy) in enumerate(((-122, 160), (-61, 144), (0, 140), (61, 144), (122, 160))[:stars]):
        s.put("XingXingTuBiao_%d.png" % (i + 1), ox + pw / 2 + dx, oy + ph - dy)
    if crown:
        s.put("HuanggGuanTuBiao.png", ox + pw / 2, oy + ph - 68)
    s.put("ChongXinTiaoZhan.png", W / 2, H * 12 / 27)
    s.put("TiaoZhanXiaYiGuan.png", W / 2, H * 9 / 27)
    s.put("newrecord.png", W * 3 / 4, H * 33 / 48)
    return s


def failure(a, H=854):
    s = level1(a, H)
    s.dim(200)
    fw, fh = s.size("TiaoZhanShiBaiKuang.png")
    s.put("TiaoZhanShiBaiKuang.png", W / 2, H / 2)
    s.put("ChongXinTiaoZhan.png", W / 2, H * 7 / 27 + (H - 854) / 3)
    cw, ch = s.size("overclose.png")
    s.put("overclose.png", W / 2 - fw / 2 + fw - cw / 3, H / 2 - fh / 2 + fh - ch / 3)
    return s


def vs_menu(a, H=854):
    s = Screen(a, H)
    s.put("Vsmodebg.png", W / 2, H / 2)
    bw = s.size("backiteming.png")[0]
    s.put("backiteming.png", bw / 2 + 10, H * 13 / 14 + 10)
    s.put("vstwo.png", W / 2, H / 2 + 170)
    s.put("vsone.png", W / 2, H / 2 - 100, tint=(80, 80, 80))
    s.put("bigframe.png", W / 2, H / 2 + 170)
    s.put("bigframe.png", W / 2, H / 2 - 100)
    s.put("vstile1.png", W / 2, H / 2 + 60)
    s.put("biglock.png", W / 2, H / 2 - 100)
    s.put("vstile2.png", W / 2, H / 2 - 220)
    return s


def tug(a, H=854):
    s = Screen(a, H)
    s.put("tugofwarbg.png", W / 2, H / 2)
    s.label("gametimeNum.fnt", "07:12", W * 5 / 40, H * 44 / 54)
    s.put("pausebutton.png", W / 8, H * 8 / 20, rot=90)
    s.put("vsscore.png", W / 8, H * 12 / 20)
    s.put("onenum.png", W / 8, H * 45 / 80)
    s.put("zeronum.png", W / 8, H * 51 / 80)
    rw, rh = s.size("rope.png")
    ry = H / 2 + 40
    s.put("rope.png", W / 2, ry)
    ox, oy = W / 2 - rw / 2, ry - rh / 2
    s.put("tugperson1.png", ox + 42, oy + rh * 53 / 80)
    s.put("tugperson2.png", ox + 42, oy + rh * 27 / 80)
    s.put("bowknot.png", ox + rw / 2 + 10, oy + rh / 2, rot=-90)
    return s


def paper(a, H=854):
    s = Screen(a, H)
    s.put("VSbg1.png", W / 2, H / 2, sy=H / 854)
    pw, ph = s.size("paper_up.png")
    ew = s.size("ellipsebig.png")[0]
    bh = s.size("paperbg.png")[1]
    s.put("frame2_up.png", W * 17 / 60, H * 32 / 40 + 2)
    s.put("frame2_down.png", W * 43 / 60, H * 8 / 40 - 2)
    rx, ry = int(W - pw + ew / 2), H * 7 / 8
    s.put("paperbg.png", rx, ry - bh / 2)
    s.put("ellipsebig.png", rx, ry)
    s.put("ellipsesmall.png", rx, ry)
    s.put("paper_up.png", W - pw / 2, ry - ph / 2)
    s.put("frame1_up.png", W * 17 / 60 - 2, H * 36 / 40)
    lx, ly = int(pw - ew / 2), H / 8
    s.put("paperbg.png", lx, ly + bh / 2)
    s.put("ellipsebig.png", lx, ly)
    s.put("ellipsesmall.png", lx, ly)
    s.put("paper_down.png", pw / 2, ly + ph / 2)
    s.put("frame1_down.png", W * 43 / 60 + 2, H * 4 / 40)
    s.put("pausebutton.png", W / 8, H * 8 / 20, rot=90)
    s.put("vsscore.png", W / 8, H * 12 / 20)
    s.put("zeronum.png", W / 8, H * 45 / 80)
    s.put("zeronum.png", W / 8, H * 51 / 80)
    s.label("gameScoreNum.fnt", "M", W / 2 + 40, H / 2 - 70)
    s.label("gameScoreNum.fnt", "35", W / 2 - 40, H / 2 - 70)
    return s


SCREENS = {
    "mainmenu": lambda a: main_menu(a, 854), "mainmenu_1040": lambda a: main_menu(a, 1040), "exit": exit_dialog,
    "settings": settings, "about": about, "map1": lambda a: course_map(a, 854),
    "map1_1040": lambda a: course_map(a, 1040), "intro": intro, "level1": level1, "pause": pause,
    "continue": continue_dialog, "results": results, "results_1040": lambda a: results(a, 1040, 5, True),
    "failure": failure, "vsmenu": vs_menu, "tug": tug, "paper": paper,
}


def write_all(inv, assets, out):
    os.makedirs(out, exist_ok=True)
    for name, fn in SCREENS.items():
        fn(assets).save(os.path.join(out, name + ".png"))



def level2(a, H=854):
    s = Screen(a, H)
    s.put("gamelevel6_bg.png", W / 2, H / 2, sy=H / 854)
    s.put("book.png", W / 2, H - 80)
    h1 = s.size("headsetButton1.png")[1]
    s.put("headsetButton1.png", W / 4, h1 / 2)
    s.put("headphoneL.png", W / 4, h1 / 2)
    s.put("headsetButton2.png", W * 3 / 4, h1 / 2)
    s.put("headphoneR.png", W * 3 / 4, h1 / 2)
    names = ["headset1L.png", "headset1R.png", "headset1L.png", "headset2R.png", "headset3L.png", "headset2L.png",
             "headset3R.png"]
    sc = 11.0
    for i in range(len(names), 0, -1):
        k = i
        sc_i = (11 - 0.7 * k) / 10
        s.put(names[i - 1], W / 2, h1 + 100 * i, sx=sc_i, sy=sc_i, tint=None if i == 1 else (110, 110, 110))
    hud(s, score=2400)
    return s


def level3(a, H=854):
    s = Screen(a, H)
    s.put("load.png", W / 2, 0, ay=0, sy=H / 854)
    lh = s.size("load.png")[1]
    s.put("pass_line.png", W / 2, 150, sx=0.7, sy=0.7)
    s.put("personbackground.png", W / 2, H, ay=1, sy=H / 854)
    s.put("houseL1.png", 110, H / 2, sx=0.6, sy=0.6)
    s.put("houseR2.png", W - 110, H / 2, sx=0.6, sy=0.6)
    bw, bh = s.size("person1.png")
    s.put("person1.png", W / 2, H / 4, ay=0, rot=10)
    hh = s.size("head_smile.png")[1]
    import math
    d = bh + hh / 2 - 10 - 5
    p = (90 - 10) * 3.14 / 180
    s.put("head_smile.png", W / 2 + d * math.cos(p), H / 4 + d * math.sin(p))
    s.put("clockk.png", 420, 560)
    s.put("button_left.png", s.size("button_left.png")[0] / 2, s.size("button_left.png")[1] / 2)
    s.put("button_right.png", W - s.size("button_left.png")[0] / 2, s.size("button_left.png")[1] / 2)
    s.label("gameScoreNum.fnt", "12", W / 2 - 70, H * 27 / 32)
    s.label("gameScoreNum.fnt", "M", W / 2, H * 27 / 32)
    hud(s, score=3600)
    return s


def level4(a, H=854):
    s = Screen(a, H)
    s.put("gamelevel7_bg.png", W / 2, H / 2, sy=H / 854)
    cols = ["green", "red", "yellow"]
    bases = ["pebcilgreenbg.png", "pencilredbg.png", "pencilyellowbg.png"]
    lengths = [4, 2, 5]
    w2 = s.size("pencil_button2.png")[0]
    xs = [s.size("pencil_button1.png")[0] / 2, W / 2, W / 2 + w2 / 2 + s.size("pencil_button3.png")[0] / 2]
    for k in range(3):
        bw, bh = s.size("pencil_button%d.png" % (k + 1))
        s.put("pencil_button%d.png" % (k + 1), xs[k], bh / 2)
        bsw, bsh = s.size(bases[k])
        by = bh + bsh / 2 + 30
        s.put(bases[k], xs[k], by)
        body_h = s.size("pencil%s.png" % cols[k])[1]
        for i in range(1, lengths[k] + 1):
            nm = "pencil%s.png" % cols[k] if i < lengths[k] else "pencil%shead.png" % cols[k]
            s.put(nm, xs[k], by + bsh / 2 + (i - 1) * body_h, ay=0)
    hud(s, score=4000)
    return s


def level5(a, H=854):
    s = Screen(a, H)
    s.put("gamelevel2_bg.png", W / 2, H / 2, sy=H / 854)
    zw, zh = s.size("zhui.png")
    s.put("zhui.png", W / 2, zh / 2)
    s.put("yashua.png", W / 2 + 100, zh / 2 - 240)
    bw, bh = s.size("shuya_button.png")
    s.put("shuya_button.png", bw / 2, bh / 2)
    sw, sh = s.size("sure_button.png")
    s.put("sure_button.png", W - sw / 2, sh / 2)
    s.put("brushtimes.png", s.size("brushtimes.png")[0] / 2, H * 19 / 24 + 10)
    s.label("shuayaNum.fnt", "12", W / 2, H * 19 / 24, tint=(0, 0, 0))
    s.label("shuayaNum.fnt", "7", W / 2, bh + 25, tint=(0, 0, 0))
    hud(s, score=9000)
    return s


def level6(a, H=854):
    s = Screen(a, H)
    s.put("gamelevel2_bg.png", W / 2, H / 2, sy=H / 854)
    pw, ph = s.size("shouji.png")
    s.put("chongdianqi.png", W / 2, H / 2 - ph / 2 + 20, ay=1)
    s.put("shouji.png", W / 2, H / 2)
    bw = s.size("dianchired.png")[0]
    s.put("dianchired.png", W / 2 - bw / 2, H / 2, ax=0, sx=0.72)
    s.put("charge_prompt.png", W / 2, s.size("charge_prompt.png")[1] / 2)
    hud(s, score=2700)
    return s


def level11(a, H=854):
    s = Screen(a, H)
    m = s.size("motorbutton.png")[1]
    s.put("carzhegai.png", W / 2, H - s.size("carzhegai.png")[1] / 2)
    s.put("roadfour.png", W / 2, m, ay=0)
    for kind, lane, x in (("car.png", 120, 120), ("bicycle.png", 257, 300), ("motor.png", 531, 200)):
        s.put(kind, x, m + lane)
    b = s.size("bicyclebutton.png")[1]
    s.put("bicyclebutton.png", W / 4 - 50, b / 2)
    s.put("carbutton.png", W / 2, b / 2)
    s.put("motorbutton.png", W * 3 / 4 + 50, b / 2)
    for x in (W / 4 - 50, W / 2, W * 3 / 4 + 50):
        s.label("gameScoreNum.fnt", "2", x, b / 2)
    s.put("pass.png", W / 2, H / 2)
    hud(s, score=2100)
    return s


def level15(a, H=854):
    s = Screen(a, H)
    s.put("level12bg.png", 0, 0, ax=0, ay=0)
    b = s.size("lv12button_left.png")[1]
    s.put("lv12button_left.png", W / 4, b / 2)
    s.put("lv12button_right.png", W * 3 / 4, b / 2)
    fw, fh = s.size("floor.png")
    s.put("floor.png", W / 2, b + fh / 2)
    top = b + fh
    sw, sh = s.size("floor_short.png")
    lw, lh = s.size("floor_long.png")
    n = 5
    for i in range(1, n):
        s.put("floor_short.png", W / 2 - sw / 2 + (i - 1) * sw, top + sh / 2 + (i - 1) * sh)
    lx, ly = W / 2 + (n - 2) * sw + lw / 2, top + sh / 2 + (n - 1) * sh
    s.put("floor_long.png", lx, ly)
    dh = s.size("door.png")[1]
    s.put("door.png", lx + 20, ly + lh / 2 + dh / 2)
    bw, bh = s.size("boy.png")
    s.put("boy.png", W / 2 - sw / 2 - sw / 2 - bw / 2 + 20, top + bh / 2)
    hud(s, score=1400)
    return s


SCREENS.update({"level2": level2, "level3": level3, "level4": level4, "level5": level5, "level6": level6,
                "level11": level11, "level15": level15})


if __name__ == "__main__":
    write_all(None, sys.argv[1], sys.argv[2])
