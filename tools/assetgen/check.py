#!/usr/bin/python3
"""Check assets/ against inventory.json.

Every inventoried name resolves to a file or a sheet frame, every picture decodes, every property
list and BMFont file parses and points into its page, every sound is a real WAV or MP3, and
levelData.xml has globalData and eighteen well-formed levels.

Usage: check.py [--assets DIR] [--quoted-names FILE]   (also checks every resource name quoted in FILE)
"""
import argparse
import json
import os
import plistlib
import re
import sys
import wave
import xml.etree.ElementTree as ET

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


class Checker:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def ok(self, cond, what):
        if cond:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL:", what)
        return cond


def check_png(ck, path, what):
    if not ck.ok(os.path.isfile(path), "%s: missing file %s" % (what, os.path.basename(path))):
        return None
    try:
        im = Image.open(path)
        im.load()
    except Exception as e:  # noqa: BLE001 - any decode error is a failure
        ck.ok(False, "%s: %s does not decode (%s)" % (what, path, e))
        return None
    ck.ok(im.format == "PNG", "%s: %s is not a PNG" % (what, path))
    ck.ok(im.width > 0 and im.height > 0, "%s: empty picture" % what)
    return im


def parse_rect(s):
    m = re.fullmatch(r"\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}", s)
    return tuple(int(v) for v in m.groups()) if m else None


def check_sheets(ck, inv, assets):
    owner = {}
    for sheet, entry in sorted(inv["sheets"].items()):
        path = os.path.join(assets, sheet)
        if not ck.ok(os.path.isfile(path), "sheet %s missing" % sheet):
            continue
        try:
            with open(path, "rb") as f:
                pl = plistlib.load(f)
        except Exception as e:  # noqa: BLE001
            ck.ok(False, "sheet %s does not parse: %s" % (sheet, e))
            continue
        frames = pl.get("frames", {})
        meta = pl.get("metadata", {})
        tex = meta.get("textureFileName")
        ck.ok(tex == entry["page"], "sheet %s names page %s, inventory says %s" % (sheet, tex, entry["page"]))
        page = check_png(ck, os.path.join(assets, tex or ""), "sheet %s page" % sheet)
        for name in entry["frames"]:
            ck.ok(name in frames, "frame %s missing from %s" % (name, sheet))
        for name, fr in frames.items():
            ck.ok(name in entry["frames"], "frame %s in %s is not inventoried" % (name, sheet))
            ck.ok(name not in owner, "frame %s is in both %s and %s" % (name, owner.get(name), sheet))
            owner[name] = sheet
            r = parse_rect(fr.get("frame", ""))
            if not ck.ok(r is not None, "frame %s in %s: bad rectangle %r" % (name, sheet, fr.get("frame"))):
                continue
            x, y, w, h = r
            ck.ok(fr.get("sourceSize") == "{%d,%d}" % (w, h), "frame %s: sourceSize differs" % name)
            ck.ok(fr.get("rotated", False) is False, "frame %s is rotated" % name)
            if page is not None:
                ck.ok(0 <= x and 0 <= y and x + w <= page.width and y + h <= page.height and w > 0 and h > 0,
                      "frame %s lies outside its page" % name)
                if w > 0 and h > 0 and x + w <= page.width and y + h <= page.height:
                    alpha = page.crop((x, y, x + w, y + h)).getchannel("A").getextrema()
                    ck.ok(alpha[1] > 0, "frame %s is fully transparent" % name)
    return owner


def parse_fnt(text):
    lines = []
    for raw in text.splitlines():
        parts = raw.split(None, 1)
        if not parts:
            continue
        tag = parts[0]
        attrs = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', parts[1] if len(parts) > 1 else ""))
        attrs = {k: v.strip('"') for k, v in attrs.items()}
        lines.append((tag, attrs))
    return lines


def check_fonts(ck, inv, assets):
    for fnt, entry in sorted(inv["fonts"].items()):
        path = os.path.join(assets, fnt)
        if not ck.ok(os.path.isfile(path), "font %s missing" % fnt):
            continue
        with open(path) as f:
            lines = parse_fnt(f.read())
        tags = [t for t, _ in lines]
        for need in ("info", "common", "page", "chars"):
            ck.ok(need in tags, "font %s has no %s line" % (fnt, need))
        if not all(t in tags for t in ("common", "page", "chars")):
            continue
        common = dict(lines[tags.index("common")][1])
        page = dict(lines[tags.index("page")][1])
        ck.ok(common.get("pages") == "1" and tags.count("page") == 1, "font %s must have one page" % fnt)
        ck.ok(int(common.get("lineHeight", 0)) > 0 and 0 < int(common.get("base", 0)) <= int(common["lineHeight"]),
              "font %s: bad lineHeight/base" % fnt)
        ck.ok(page.get("id") == "0" and page.get("file") == entry["page"], "font %s: page line %r" % (fnt, page))
        im = check_png(ck, os.path.join(assets, page.get("file", "")), "font %s page" % fnt)
        if im is not None:
            ck.ok((im.width, im.height) == (int(common["scaleW"]), int(common["scaleH"])),
                  "font %s: scaleW/scaleH differ from the page" % fnt)
        chars = [a for t, a in lines if t == "char"]
        count = int(dict(lines[tags.index("chars")][1]).get("count", -1))
        ck.ok(count == len(chars), "font %s: chars count %d but %d char lines" % (fnt, count, len(chars)))
        have = {int(a["id"]) for a in chars}
        for ch in entry["chars"]:
            ck.ok(ord(ch) in have, "font %s lacks %r" % (fnt, ch))
        for a in chars:
            x, y, w, h = (int(a[k]) for k in ("x", "y", "width", "height"))
            ck.ok(a.get("page") == "0" and int(a["xadvance"]) > 0, "font %s char %s: page/xadvance" % (fnt, a["id"]))
            if im is not None:
                ck.ok(x >= 0 and y >= 0 and x + w <= im.width and y + h <= im.height,
                      "font %s char %s lies outside the page" % (fnt, a["id"]))


def check_sounds(ck, inv, assets):
    for name in sorted(inv["sounds"]):
        path = os.path.join(assets, name)
        if not ck.ok(os.path.isfile(path) and os.path.getsize(path) > 200, "sound %s missing or empty" % name):
            continue
        if name.endswith(".wav"):
            try:
                with wave.open(path) as w:
                    ck.ok(w.getsampwidth() == 2 and w.getcomptype() == "NONE" and w.getnframes() > 0,
                          "sound %s is not 16-bit PCM" % name)
            except wave.Error as e:
                ck.ok(False, "sound %s is not a WAV: %s" % (name, e))
        else:
            with open(path, "rb") as f:
                head = f.read(4096)
            start = 0
            if head[:3] == b"ID3":
                size = (head[6] << 21) | (head[7] << 14) | (head[8] << 7) | head[9]
                start = 10 + size
                with open(path, "rb") as f:
                    f.seek(start)
                    head = f.read(4)
                    start = 0
            ck.ok(len(head) > 2 and head[start] == 0xFF and (head[start + 1] & 0xE0) == 0xE0,
                  "sound %s does not start with an MPEG audio frame" % name)


DENSE_DIRS = {2: "2x", 3: "3x"}
LARGEST_PAGE = 4096


def fnt_numbers(path):
    lines = parse_fnt(open(path).read())
    common = next(a for t, a in lines if t == "common")
    chars = {a["id"]: a for t, a in lines if t == "char"}
    return common, chars


def check_dense_set(ck, inv, assets, density):
    """A denser set holds the same pictures at density times the pixels; only a sheet whose page
    could not fit LARGEST_PAGE pixels a side may be left out (the game then takes a less dense one)."""
    folder = os.path.join(assets, DENSE_DIRS[density])
    if not ck.ok(os.path.isdir(folder), "the %dx set is missing" % density):
        return
    what = "%dx" % density
    for name in sorted(inv["images"]):
        im = check_png(ck, os.path.join(folder, name), "%s image %s" % (what, name))
        base = Image.open(os.path.join(assets, name))
        if im is not None:
            ck.ok(im.size == (base.width * density, base.height * density),
                  "%s image %s is %s, not %d times %s" % (what, name, im.size, density, base.size))
    for sheet, entry in sorted(inv["sheets"].items()):
        if not os.path.isfile(os.path.join(folder, sheet)):
            page = Image.open(os.path.join(assets, entry["page"]))
            ck.ok(max(page.size) * density > LARGEST_PAGE and not os.path.isfile(os.path.join(folder, entry["page"])),
                  "%s set lacks sheet %s although its page would fit" % (what, sheet))
            continue
        with open(os.path.join(assets, sheet), "rb") as f:
            base = plistlib.load(f)["frames"]
        with open(os.path.join(folder, sheet), "rb") as f:
            dense = plistlib.load(f)["frames"]
        for name, fr in base.items():
            w, h = parse_rect(fr["sourceSize"].replace("{", "{{0,0},{", 1) + "}")[2:]
            ck.ok(name in dense and dense[name]["sourceSize"] == "{%d,%d}" % (w * density, h * density),
                  "%s frame %s is not %d times its 1x size" % (what, name, density))
    check_sheets(ck, {"sheets": {k: v for k, v in inv["sheets"].items() if os.path.isfile(os.path.join(folder, k))}},
                 folder)
    check_fonts(ck, inv, folder)
    for fnt in sorted(inv["fonts"]):
        if not os.path.isfile(os.path.join(folder, fnt)):
            continue
        (bc, bchars), (dc, dchars) = fnt_numbers(os.path.join(assets, fnt)), fnt_numbers(os.path.join(folder, fnt))
        # the same font at density times the size: text measures the same in design units
        for key in ("lineHeight", "base"):
            ck.ok(int(dc[key]) == density * int(bc[key]),
                  "%s font %s: %s %s is not %d times %s" % (what, fnt, key, dc[key], density, bc[key]))
        for cid, a in bchars.items():
            ck.ok(cid in dchars and int(dchars[cid]["xadvance"]) == density * int(a["xadvance"]),
                  "%s font %s char %s: advance does not scale" % (what, fnt, cid))
    pictures = (set(inv["images"]) | set(inv["sheets"]) | {s["page"] for s in inv["sheets"].values()} |
                set(inv["fonts"]) | {f["page"] for f in inv["fonts"].values()})
    for f in sorted(os.listdir(folder)):
        ck.ok(f in pictures, "%s/%s is not a picture of the inventory" % (DENSE_DIRS[density], f))


LEVEL_KEYS = ["star1", "star2", "star3", "star4", "star5", "target", "time"]


def leading_int(text):
    m = re.match(r"\s*([+-]?\d+)", text or "")
    return int(m.group(1)) if m else None


def check_level_data(ck, assets):
    path = os.path.join(assets, "levelData.xml")
    if not ck.ok(os.path.isfile(path), "levelData.xml missing"):
        return
    try:
        parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True))
        root = ET.parse(path, parser).getroot()
    except ET.ParseError as e:
        ck.ok(False, "levelData.xml does not parse: %s" % e)
        return
    g = root.find("globalData")
    if ck.ok(g is not None, "levelData.xml has no globalData"):
        for key in ("addTimeNumMax", "targetBase", "targetStarNum", "unlockVS2CrownNum", "pinglunTimes",
                    "versionCode", "timeFor2Ad", "adTime1"):
            ck.ok(g.find(key) is not None, "globalData lacks %s" % key)
        ck.ok(leading_int(g.findtext("addTimeNumMax")) == 3, "addTimeNumMax must be 3")
        tsn = leading_int(g.findtext("targetStarNum"))
        ck.ok(tsn is not None and 1 <= tsn <= 3, "targetStarNum must be 1 to 3")
        try:
            base = float(g.findtext("targetBase"))
        except (TypeError, ValueError):
            base = 0
        ck.ok(base > 0, "targetBase must be a positive number")
        vs = leading_int(g.findtext("unlockVS2CrownNum"))
        ck.ok(vs is not None and 1 <= vs <= 6, "unlockVS2CrownNum must be reachable in the first course (1 to 6)")
    children = list(root)
    for L in range(1, 19):
        el = root.find("level%d" % L)
        if not ck.ok(el is not None, "level%d missing" % L):
            continue
        vals = [leading_int(el.findtext(k)) for k in LEVEL_KEYS]
        if not ck.ok(all(v is not None for v in vals), "level%d lacks one of %s" % (L, LEVEL_KEYS)):
            continue
        stars, target, time = vals[:5], vals[5], vals[6]
        ck.ok(all(a < b for a, b in zip(stars, stars[1:])), "level%d: star thresholds must ascend" % L)
        ck.ok(stars[0] >= 1 and stars[4] <= target and target >= 1, "level%d: star5 <= target, target >= 1" % L)
        ck.ok(5 <= time <= 120, "level%d: time %d out of range" % (L, time))
        i = children.index(el)
        ck.ok(i > 0 and children[i - 1].tag is ET.Comment and len(children[i - 1].text.strip()) > 40,
              "level%d has no explaining comment before it" % L)


def check_quoted_names(ck, inv, owner, path):
    names = set(re.findall(r'"([A-Za-z0-9_+\-]+\.(?:png|plist|fnt|mp3|wav))"', open(path).read()))
    pages = {s["page"] for s in inv["sheets"].values()} | {f["page"] for f in inv["fonts"].values()}
    known = set(inv["images"]) | set(owner) | set(inv["sheets"]) | pages | set(inv["fonts"]) | set(inv["sounds"])
    for n in sorted(names):
        ck.ok(n in known, "%s is quoted in the design text but not inventoried" % n)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--quoted-names", help="a text whose quoted resource names must all be inventoried")
    args = ap.parse_args()
    with open(os.path.join(HERE, "inventory.json")) as f:
        inv = json.load(f)
    ck = Checker()
    for name in sorted(inv["images"]):
        check_png(ck, os.path.join(args.assets, name), "image %s" % name)
    owner = check_sheets(ck, inv, args.assets)
    clash = set(owner) & set(inv["images"])
    for n in sorted(clash):
        print("note: %s is both an image file and a frame" % n)
    check_fonts(ck, inv, args.assets)
    check_sounds(ck, inv, args.assets)
    check_level_data(ck, args.assets)
    for name, entry in sorted(inv["ttf"].items()):
        ck.ok(os.path.isfile(os.path.join(args.assets, name)), "font file %s missing" % name)
    expected = (set(inv["images"]) | set(inv["sheets"]) | {s["page"] for s in inv["sheets"].values()} |
                set(inv["fonts"]) | {f["page"] for f in inv["fonts"].values()} | set(inv["sounds"]) |
                set(inv["data"]) | set(inv["ttf"]))
    for f in sorted(os.listdir(args.assets)):
        ck.ok(f in expected or f in DENSE_DIRS.values(), "assets/%s is not in the inventory" % f)
    for density in sorted(DENSE_DIRS):
        check_dense_set(ck, inv, args.assets, density)
    sizes = {}
    for d, _, files in os.walk(args.assets):
        sizes[os.path.relpath(d, args.assets)] = sum(os.path.getsize(os.path.join(d, f)) for f in files)
    total = sum(sizes.values())
    ck.ok(total < 40 * 1024 * 1024, "assets/ is %.1f MB, over 40 MB" % (total / 1e6))
    manifest = os.path.join(ROOT, "tests", "assets", "manifest.txt")
    if ck.ok(os.path.isfile(manifest), "tests/assets/manifest.txt missing"):
        words = {w for ln in open(manifest) for w in ln.split()}
        for n in sorted(expected - {s["page"] for s in inv["sheets"].values()} - {f["page"] for f in inv["fonts"].values()}):
            ck.ok(n in words, "manifest lacks %s" % n)
        for entry in inv["sheets"].values():
            for n in entry["frames"]:
                ck.ok(n in words, "manifest lacks frame %s" % n)
    if args.quoted_names:
        check_quoted_names(ck, inv, owner, args.quoted_names)
    print("assets: %.1f MB (%s)" % (total / 1e6, ", ".join("%s %.1f MB" % (k, v / 1e6) for k, v in sorted(sizes.items()))))
    print("%d passed, %d failed" % (ck.passed, ck.failed))
    return 1 if ck.failed else 0


if __name__ == "__main__":
    sys.exit(main())
