"""Packing frames into sheet pages, writing property lists, and rendering BMFont text fonts."""
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import gfx

PAD = 2


def skyline_pack(sizes, width):
    """Bottom-left skyline packing of (w, h) sizes into a page of the given width.

    Returns (positions, height) or (None, None) when something is wider than the page.
    """
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    sky = [[0, 0, width]]  # segments [x, top, w]: the free space starts at row top
    pos = [None] * len(sizes)
    for i in order:
        w, h = sizes[i][0] + PAD, sizes[i][1] + PAD
        if w > width:
            return None, None
        best = None
        for j in range(len(sky)):
            x = sky[j][0]
            if x + w > width:
                break
            top = 0
            k, room = j, 0
            while room < w:
                top = max(top, sky[k][1])
                room += sky[k][2]
                k += 1
            if best is None or (top + h, x) < (best[0] + h, best[1]):
                best = (top, x, j)
        top, x, j = best
        pos[i] = (x + PAD, top + PAD)
        # replace the covered segments by the new one
        new = [x, top + h, w]
        out = sky[:j]
        rest_x = x + w
        for seg in sky[j:]:
            sx, st, sw = seg
            if sx + sw <= rest_x:
                continue
            if sx < rest_x:
                out_seg = [rest_x, st, sx + sw - rest_x]
            else:
                out_seg = seg
            out.append(out_seg)
        out.insert(j, new)
        # merge neighbours of equal height
        merged = []
        for seg in out:
            if merged and merged[-1][1] == seg[1]:
                merged[-1][2] += seg[2]
            else:
                merged.append(list(seg))
        sky = merged
    height = max(p[1] + sizes[i][1] for i, p in enumerate(pos)) + PAD if pos else PAD
    return pos, height


LARGEST_PAGE = 4096


def pack_sheet(frames, density=1):
    """frames: list of (name, image). Returns (page image, {name: (x, y, w, h)}), or (None, None)
    when the frames do not fit a page of LARGEST_PAGE pixels a side."""
    sizes = [im.size for _, im in frames]
    best = None
    for width in (w for w in (256, 512, 1024, 2048, 4096) if w <= min(2048 * density, LARGEST_PAGE)):
        pos, height = skyline_pack(sizes, width)
        if pos is None:
            continue
        height = ((height + 3) // 4) * 4
        if height > LARGEST_PAGE:
            continue
        area = width * height
        # prefer squarer pages when the area is close
        score = area * (1 + 1.0 * abs(width - height) / max(width, height))
        if best is None or score < best[0]:
            best = (score, width, height, pos)
    if best is None:
        return None, None
    _, width, height, pos = best
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    rects = {}
    for (name, im), (x, y) in zip(frames, pos):
        page.alpha_composite(im, (x, y))
        rects[name] = (x, y, im.width, im.height)
    return page, rects


def plist_text(rects, page_name, page_size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "    <dict>", "        <key>frames</key>", "        <dict>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        out += ["            <key>%s</key>" % name,
                "            <dict>",
                "                <key>frame</key>",
                "                <string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
                "                <key>offset</key>",
                "                <string>{0,0}</string>",
                "                <key>rotated</key>",
                "                <false/>",
                "                <key>sourceColorRect</key>",
                "                <string>{{0,0},{%d,%d}}</string>" % (w, h),
                "                <key>sourceSize</key>",
                "                <string>{%d,%d}</string>" % (w, h),
                "            </dict>"]
    out += ["        </dict>", "        <key>metadata</key>", "        <dict>",
            "            <key>format</key>", "            <integer>2</integer>",
            "            <key>realTextureFileName</key>", "            <string>%s</string>" % page_name,
            "            <key>size</key>", "            <string>{%d,%d}</string>" % page_size,
            "            <key>textureFileName</key>", "            <string>%s</string>" % page_name,
            "        </dict>", "    </dict>", "</plist>", ""]
    return "\n".join(out)


def render_font(entry, page_name, face_name):
    """Render a BMFont text font: returns (fnt text, page image).

    entry: size, fill, stroke, stroke_colour, shadow (bool), chars, all in design units; the page and
    the metrics are in pixels of gfx.DENSITY.
    """
    dens = gfx.DENSITY
    size, stroke, line_h, base, glyphs = draw_glyphs(entry, dens)
    if dens > 1:
        # a denser set's text measures exactly as the base set's: its line and advances, scaled
        _, _, line_h, base, base_glyphs = draw_glyphs(entry, 1)
        line_h, base = line_h * dens, base * dens
        advances = {g[0]: g[4] * dens for g in base_glyphs}
        glyphs = [(ch, im, xo, yo, advances[ch]) for ch, im, xo, yo, _ in glyphs]
    page, rects = pack_sheet([(ch, im) for ch, im, _, _, _ in glyphs], dens)
    return font_text(page_name, face_name, page, rects, size, stroke, line_h, base, glyphs), page


def draw_glyphs(entry, dens):
    """The glyph images at dens pixels per unit, with their offsets and advances in those pixels."""
    size = entry["size"] * dens
    face = gfx.CONDENSED_BOLD if entry.get("condensed") else gfx.BOLD if entry.get("bold", True) else gfx.REGULAR
    f = ImageFont.truetype(face, size)
    # proportional fonts advance by the ink width, so a "1" does not leave a gap in "10"; fonts of
    # labels that change every frame keep the font's even digit widths so the text does not jitter
    proportional = entry.get("proportional", False)
    stroke = entry.get("stroke", 0) * dens
    shadow = 2 * dens if entry.get("shadow") else 0
    spacing = entry.get("spacing", 0) * dens
    pad = stroke + shadow + 1
    ascent, descent = f.getmetrics()
    line_h = ascent + descent + 2 * stroke
    base = ascent + stroke
    fill = gfx.c(entry.get("fill", "white"))
    scol = gfx.c(entry.get("stroke_colour", "ink"))
    chars = sorted(set(entry["chars"]))
    glyphs = []
    for ch in chars:
        if ch == " ":
            adv = int(round(f.getlength(" ")))
            glyphs.append((ch, Image.new("RGBA", (1, 1), (0, 0, 0, 0)), 0, 0, adv))
            continue
        x0, y0, x1, y1 = f.getbbox(ch, anchor="la")
        w = x1 - x0 + 2 * pad
        h = y1 - y0 + 2 * pad
        im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        d = ImageDraw.Draw(im)
        org = (pad - x0, pad - y0)
        if shadow:
            sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
            ImageDraw.Draw(sh).text((org[0], org[1] + shadow), ch, font=f, anchor="la", fill=(20, 30, 50, 110),
                                    stroke_width=stroke, stroke_fill=(20, 30, 50, 110))
            im = Image.alpha_composite(im, sh.filter(ImageFilter.GaussianBlur(dens)))
            d = ImageDraw.Draw(im)
        d.text(org, ch, font=f, anchor="la", fill=fill, stroke_width=stroke, stroke_fill=scol)
        adv = int(round(f.getlength(ch))) + stroke * 2 + spacing
        xo = x0 - pad + stroke
        if proportional:
            # the drawn glyph's own extent (fill and stroke; the faint shadow edge left out)
            ink = im.getchannel("A").point(lambda v: 255 if v > 60 else 0).getbbox() or (0, 0, w, h)
            adv = ink[2] - ink[0] + 2 * dens + spacing
            xo = dens - ink[0]
        # offsets relative to the pen position at the top of the line
        glyphs.append((ch, im, xo, y0 - pad + stroke, adv))
    return size, stroke, line_h, base, glyphs


def font_text(page_name, face_name, page, rects, size, stroke, line_h, base, glyphs):
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=%d,%d outline=%d' % (face_name, size, PAD, PAD, stroke),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=4 "
             "greenChnl=4 blueChnl=4" % (line_h, base, page.width, page.height),
             'page id=0 file="%s"' % page_name,
             "chars count=%d" % len(glyphs)]
    for ch, im, xo, yo, adv in glyphs:
        x, y, w, h = rects[ch]
        if ch == " ":
            w = h = 0
        lines.append("char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                     "xadvance=%-5d page=0  chnl=15" % (ord(ch), x, y, w, h, xo, yo, adv))
    return "\n".join(lines) + "\n"
