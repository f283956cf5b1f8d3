#!/usr/bin/python3
"""Regenerate every file in assets/ from inventory.json: pictures, sheets, fonts, sounds, level data.

Usage: main.py [--out DIR] [--only images|sheets|fonts|sounds|data]... [--mock DIR]
Running it twice writes byte-identical files.
"""
import argparse
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art  # noqa: E402
import pack  # noqa: E402
import sounds  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))


def load_inventory():
    with open(os.path.join(HERE, "inventory.json")) as f:
        return json.load(f)


def save_png(im, path):
    # no metadata chunks: the same picture always gives the same bytes
    im.save(path, format="PNG", optimize=False, compress_level=9)


def write_text(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


def gen_images(inv, out):
    for name in sorted(inv["images"]):
        save_png(art.get(name), os.path.join(out, name))


def gen_sheets(inv, out):
    for sheet in sorted(inv["sheets"]):
        spec = inv["sheets"][sheet]
        frames = [(n, art.get(n)) for n in sorted(spec["frames"])]
        page, rects = pack.pack_sheet(frames)
        save_png(page, os.path.join(out, spec["page"]))
        write_text(os.path.join(out, sheet), pack.plist_text(rects, spec["page"], page.size))


def gen_fonts(inv, out):
    for fnt in sorted(inv["fonts"]):
        spec = inv["fonts"][fnt]
        text, page = pack.render_font(spec, spec["page"], fnt[:-4])
        save_png(page, os.path.join(out, spec["page"]))
        write_text(os.path.join(out, fnt), text)


def gen_sounds(inv, out):
    for name in sorted(inv["sounds"]):
        spec = inv["sounds"][name]
        sounds.render(spec["synth"], os.path.join(out, name), spec.get("peak", 0.85))


def gen_data(inv, out):
    for name, spec in sorted(inv["data"].items()):
        shutil.copyfile(os.path.join(HERE, spec["source"]), os.path.join(out, name))
    for name, spec in sorted(inv["ttf"].items()):
        shutil.copyfile(spec["source"], os.path.join(out, name))


STEPS = {"images": gen_images, "sheets": gen_sheets, "fonts": gen_fonts, "sounds": gen_sounds, "data": gen_data}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--only", action="append", choices=sorted(STEPS))
    ap.add_argument("--mock", help="also write composed mock screens to this folder")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    art.load_all()
    inv = load_inventory()
    for step in args.only or ["images", "sheets", "fonts", "sounds", "data"]:
        STEPS[step](inv, args.out)
        print("assetgen: %s done" % step)
    if args.mock:
        import mock
        mock.write_all(inv, args.out, args.mock)


if __name__ == "__main__":
    main()
