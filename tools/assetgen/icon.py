"""The desktop icon (dist/tidytherapy.png): the results crown on a rounded tile of the menu's sky."""
from PIL import Image, ImageDraw

import art
import gfx

SIZE = 256


def icon():
    tile = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    sky = gfx.gradient(SIZE, SIZE, gfx.lighter("sky", 0.2), gfx.darker("sky", 0.1))
    mask = Image.new("L", (SIZE, SIZE), 0)
    ImageDraw.Draw(mask).rounded_rectangle((8, 8, SIZE - 9, SIZE - 9), radius=48, fill=255)
    tile.paste(sky, (0, 0), mask)
    crown = art.get("HuanggGuanTuBiao.png")
    crown = gfx.scaled(crown, (SIZE * 0.66) / max(crown.size))
    crown = gfx.soft_shadow_of(gfx.trim_to(crown, crown.width + 24, crown.height + 24), dy=6, blur=6, alpha=90)
    tile.alpha_composite(crown, ((SIZE - crown.width) // 2, (SIZE - crown.height) // 2))
    return tile
