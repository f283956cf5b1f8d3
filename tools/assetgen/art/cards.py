"""Level pictures for the course maps (levelimageN) and the intro screen (levelpromptN), by class number.

Each picture is a small scene made from the game's own pieces, with the game's name.
"""
from PIL import Image

from gfx import Canvas, darker, lighter, c, to_px, scaled, rotate
from . import art, get
from .common import SMALL_SHADOW

SCENE_W, SCENE_H = 400, 190

# class number: (name, instruction, colour, background, [(piece, x, y, scale, rotation)])
GAMES = {
    1: ("Hand washing", "Tap the panel under the running tap.", "teal", "gamelevel7_bg.png",
        [("water_faucet.png", 113, 40, 0.8, 0), ("water1.png", 140, 111, 0.4, 0), ("wash.png", 140, 140, 0.8, 0),
         ("hand1.png", 250, 120, 0.9, 0), ("xishoushoujibg.png", 345, 95, 0.32, 0)]),
    2: ("Phone charging", "Hold to charge, let go at 90 to 100.", "green", "gamelevel2_bg.png",
        [("shouji.png", 200, 86, 0.42, 0), ("dianchired.png", 200, 86, 0.4, 0), ("chongdianqi.png", 200, 178, 0.42, 0),
         ("res1right.png", 320, 90, 0.45, 0)]),
    3: ("Headphone sorting", "Send each piece to its own side.", "purple", "gamelevel6_bg.png",
        [("headset1L.png", 200, 60, 0.8, 0), ("headset2R.png", 200, 110, 0.9, 0), ("headset3L.png", 200, 160, 1.0, 0),
         ("headphoneL.png", 80, 150, 0.8, 0), ("headphoneR.png", 320, 150, 0.8, 0)]),
    4: ("Balance walk", "Tap left and right to keep upright.", "blue", "personbackground.png",
        [("houseL1.png", 70, 120, 0.45, 0), ("houseR2.png", 330, 120, 0.45, 0), ("person1.png", 200, 130, 0.55, 12),
         ("head_smile.png", 212, 62, 0.6, 0), ("clockk.png", 300, 40, 0.6, 0)]),
    5: ("Pencil trimming", "Trim the pencils to the same length.", "coral", "gamelevel7_bg.png",
        [("pencilgreenhead.png", 120, 70, 0.8, 0), ("pencilgreen.png", 120, 134, 0.8, 0),
         ("pencilredhead.png", 200, 100, 0.8, 0), ("pencilred.png", 200, 164, 0.8, 0),
         ("pencilyellowhead.png", 280, 70, 0.8, 0), ("pencilyellow.png", 280, 134, 0.8, 0),
         ("effect.png", 330, 40, 0.8, 0)]),
    6: ("Brush count", "Brush as often as asked, then Done.", "teal", "gamelevel2_bg.png",
        [("brush_right.png", 170, 58, 0.55, 0), ("yashua.png", 300, 140, 0.6, -20)]),
    7: ("Lid alignment", "Tap the lids until all sit straight.", "grey_d", "gamelevel1_bg.png",
        [("chalkline.png", 150, 95, 0.25, 0), ("chalkline.png", 250, 95, 0.25, 0),
         ("welllid.png", 150, 50, 0.85, 0), ("welllid.png", 250, 50, 0.85, 35),
         ("welllid.png", 150, 140, 0.85, 120), ("welllid.png", 250, 140, 0.85, 0)]),
    8: ("Star filling", "Give every badge three stars.", "purple", "gamelevel5_bg.png",
        [("startubiao1.png", 110, 95, 1.0, 0), ("startubiao1.png", 200, 95, 1.0, 0), ("startubiao1.png", 290, 95, 1.0, 0),
         ("star.png", 80, 130, 0.9, 0), ("star.png", 110, 130, 0.9, 0), ("star.png", 170, 130, 0.9, 0)]),
    9: ("Clock stopping", "Stop each clock in its last second.", "coral", "gamelevel7_bg.png",
        [("clock.png", 100, 70, 0.6, 0), ("clock.png", 200, 70, 0.6, 0), ("clock.png", 300, 70, 0.6, 0),
         ("stoptime.png", 100, 150, 0.6, 0), ("stoptime.png", 200, 150, 0.6, 0), ("stoptime.png", 300, 150, 0.6, 0)]),
    10: ("Item check", "Tick each item that matches its label.", "blue", "gamelevel7_bg.png",
         [("button-shouji.png", 100, 36, 0.7, 0), ("button-qianbao.png", 200, 36, 0.7, 0), ("button-yaoshi.png", 300, 36, 0.7, 0),
          ("mobile.png", 100, 110, 0.7, 0), ("yaoshi.png", 200, 110, 0.7, 0), ("qianbao.png", 300, 110, 0.7, 0),
          ("sjqbys_sure.png", 100, 165, 0.5, 0)]),
    11: ("Vehicle count", "Count the cars, bikes and motorbikes.", "red", "roadthree.png",
         [("car.png", 110, 70, 0.7, 0), ("bicycle.png", 250, 110, 0.7, 0), ("motor.png", 330, 60, 0.7, 0)]),
    12: ("Candy flip", "Flip candies until they all match.", (222, 92, 136), "candybg.png",
         [("candyred.png", 140, 55, 0.9, 0), ("candygray.png", 220, 55, 0.9, 0), ("candyred.png", 300, 55, 0.9, 0),
          ("candyred.png", 140, 135, 0.9, 0), ("candyred.png", 220, 135, 0.9, 0), ("candygray.png", 300, 135, 0.9, 0)]),
    13: ("Bubble popping", "Pop every bubble, some need more taps.", "sky", "paopao.png",
         [("Bubble1.png", 110, 60, 0.8, 0), ("Bubble2.png", 200, 60, 0.8, 0), ("Bubble3.png", 290, 60, 0.8, 0),
          ("Bubble_broken.png", 110, 140, 0.8, 0), ("Bubble1.png", 200, 140, 0.8, 0), ("Bubble2.png", 290, 140, 0.8, 0)]),
    14: ("App badges", "Tap each app until its badge is gone.", "blue", "gamelevel5_bg.png",
         [("tubiao_sad.png", 130, 95, 0.8, 0), ("tubiao-tishi.png", 172, 53, 0.9, 0), ("tubiao2.png", 270, 95, 0.8, 0),
          ("tubiao-shanchu.png", 312, 53, 0.9, 0)]),
    15: ("Stair climbing", "One tap per step, then stop at the door.", "sun_d", "level12bg.png",
         [("floor_short.png", 140, 160, 0.8, 0), ("floor_short.png", 191, 125, 0.8, 0), ("floor_long.png", 290, 90, 0.8, 0),
          ("door.png", 310, 40, 0.6, 0), ("boy_step.png", 180, 82, 0.7, 0)]),
    16: ("Number order", "Tap the numbers from small to large.", "green_d", "blackboardbg.png",
         [("numButton.png", 110, 70, 0.9, 0), ("numButton.png", 220, 130, 0.9, 0), ("numButton.png", 310, 60, 0.9, 0),
          ("blackboard_right.png", 110, 70, 0.6, 0)]),
    17: ("Fruit column", "Tap the button of the lowest fruit.", "orange", "level16bg.png",
         [("watermelon.png", 200, 30, 0.6, 0), ("pear.png", 200, 80, 0.7, 0), ("apple.png", 200, 135, 0.8, 0),
          ("appleButton.png", 90, 150, 0.6, 0), ("grapeButton.png", 310, 150, 0.6, 0)]),
    18: ("Fruit pairs", "Touch two of a kind at the same time.", "coral", "gameallSetup.png",
         [("eliminate1.png", 140, 55, 0.8, 0), ("eliminate2.png", 260, 55, 0.8, 0), ("eliminate2.png", 140, 140, 0.8, 0),
          ("eliminate1.png", 260, 140, 0.8, 0), ("fruitaction.png", 140, 55, 0.9, 0)]),
}
DIGIT_LABELS = {16: [("3", 110, 70), ("27", 220, 130), ("15", 310, 60)]}


def scene(k):
    name, _, colour, bg, pieces = GAMES[k]
    bgi = get(bg)
    # fill the scene with the middle of the game's background
    sw, sh = to_px(SCENE_W), to_px(SCENE_H)
    f = max(sw / bgi.width, sh / bgi.height)
    b = bgi.resize((max(sw, int(bgi.width * f)), max(sh, int(bgi.height * f))), Image.LANCZOS)
    x0 = (b.width - sw) // 2
    y0 = (b.height - sh) // 2
    img = b.crop((x0, y0, x0 + sw, y0 + sh)).convert("RGBA")
    for piece, x, y, s, rot in pieces:
        p = scaled(get(piece), s)
        if rot:
            p = rotate(p, rot)
        img.alpha_composite(p, (int(to_px(x) - p.width / 2), int(to_px(y) - p.height / 2)))
    if k in DIGIT_LABELS:
        C = Canvas(SCENE_W, SCENE_H)
        for t, x, y in DIGIT_LABELS[k]:
            C.text(x, y, t, 28, stroke=2)
        img.alpha_composite(C.image())
    return img


def rounded_mask(w, h, r):
    C = Canvas(w, h)
    C.rrect(0, 0, w, h, r, fill="white")
    return C.image().getchannel("A")


@art(*["levelprompt%d.png" % k for k in range(1, 19)])
def level_prompt(name):
    k = int(name[11:-4])
    title, instruction, colour, _, _ = GAMES[k]
    w, h = 400, 300
    C = Canvas(w, h)
    C.rrect(0, 0, w, h, 24, fill="white")
    sc = scene(k)
    m = rounded_mask(SCENE_W, SCENE_H, 18)
    sc.putalpha(Image.composite(sc.getchannel("A"), Image.new("L", sc.size, 0), m))
    C.paste(sc, 0, 52)
    C.rrect(0, 0, w, 56, 24, fill=colour)
    C.rect(0, 30, w, 56, colour)
    C.text(w / 2, 29, title, 28, stroke=2, stroke_fill=darker(colour, 0.3))
    C.fit_text(w / 2, 270, instruction, 20, w - 24, fill="ink")
    return C.image()


@art(*["levelimage%d.png" % k for k in range(1, 19)])
def level_image(name):
    k = int(name[10:-4])
    title, _, colour, _, _ = GAMES[k]
    w, h = 170, 140
    C = Canvas(w, h)
    C.begin()
    C.rrect(2, 2, w - 2, h - 2, 20, fill="white")
    C.end(shadow=SMALL_SHADOW)
    sc = scene(k).resize((to_px(166), to_px(79)), Image.LANCZOS)
    m = rounded_mask(166, 79, 18)
    sc.putalpha(Image.composite(sc.getchannel("A"), Image.new("L", sc.size, 0), m))
    C.paste(sc, 2, 2)
    C.rrect(2, 82, w - 2, 118, 12, fill=colour)
    C.fit_text(w / 2, 100, title, 17, w - 16, stroke=2, stroke_fill=darker(colour, 0.3))
    return C.image()
