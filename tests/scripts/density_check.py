#!/usr/bin/env python3
"""The sets of pictures at 1x, 2x and 3x change the pixels and nothing else.

Usage: tests/scripts/density_check.py build/game/tidytherapy ASSETS_DIR

1. The same walk (main menu, pager, intro, level 1, pause) at 480x854, 960x1708 and 1440x2562
   shows the same 480 x 854 view with the 1x, 2x and 3x sets: every dumped scene tree (positions,
   sizes, frames, texts in design units) is the same at the three.
2. A 1080x2340 shot holds detail that a 480-wide one cannot: the shot squeezed to 480 wide and
   scaled back loses much more of it than the same shot taken with the 1x set alone does.
Needs Pillow.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

WALK = ["wait 0.5", "dump tree {d}/menu.json", "tap 240 160", "wait 1", "dump tree {d}/pager.json",
        "tap 120 560", "wait 1.5", "dump tree {d}/intro.json", "tap 240 170", "wait 1.5",
        "tap 240 60", "wait 0.6", "tap 240 60", "wait 0.6", "tap 240 60", "wait 3", "dump tree {d}/level.json",
        "tap 60 790", "wait 0.5", "dump tree {d}/pause.json", "shot {d}/pause.png"]
SIZES = ["480x854", "960x1708", "1440x2562"]


def run(game, size, lines, work, assets=None):
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, "walk.script")
    with open(script, "w") as f:
        f.write("\n".join(ln.format(d=work) for ln in lines) + "\n")
    extra = ["--assets", assets] if assets else []
    subprocess.run([game, "--headless", "--size", size, "--data-dir", tempfile.mkdtemp(dir=work), "--script",
                    script] + extra, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def lost_detail(path):
    """How much a shot changes when squeezed to 480 wide and scaled back (mean over channels)."""
    shot = Image.open(path).convert("RGB")
    small = shot.resize((480, round(shot.height * 480 / shot.width)), Image.LANCZOS)
    back = small.resize(shot.size, Image.BICUBIC)
    return sum(ImageStat.Stat(ImageChops.difference(shot, back)).mean) / 3


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    game, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failed = []
    with tempfile.TemporaryDirectory() as work:
        for size in SIZES:
            run(game, size, WALK, os.path.join(work, size))
        for dump in ("menu", "pager", "intro", "level", "pause"):
            trees = [json.load(open(os.path.join(work, size, dump + ".json"))) for size in SIZES]
            for size, tree in zip(SIZES[1:], trees[1:]):
                if tree != trees[0]:
                    failed.append(f"the {dump} tree at {size} differs from the one at {SIZES[0]}")
        # the same screen with the base set only: the 1080-wide shot is an enlarged 480-wide one
        base = os.path.join(work, "base-assets")
        os.makedirs(base)
        for f in os.listdir(assets):
            if os.path.isfile(os.path.join(assets, f)):
                shutil.copy(os.path.join(assets, f), base)
        run(game, "1080x2340", WALK, os.path.join(work, "dense"))
        run(game, "1080x2340", WALK, os.path.join(work, "base"), base)
        dense = lost_detail(os.path.join(work, "dense", "pause.png"))
        soft = lost_detail(os.path.join(work, "base", "pause.png"))
        print(f"detail lost squeezing a 1080-wide shot to 480: {dense:.2f} with the dense sets, {soft:.2f} with 1x")
        if not dense > 1.5 * soft:
            failed.append("the 1080-wide shot holds little more detail than the 1x art gives")
    for f in failed:
        print("FAIL:", f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
