"""Shared widgets and icons: buttons, panels, plates, stars, crowns, props."""
import math

from PIL import Image

from gfx import Canvas, P, c, darker, lighter, mix, to_px

SHADOW = (0, 4, 4, 80)      # dx, dy, blur, alpha of the house soft shadow
SMALL_SHADOW = (0, 2, 2, 70)


# -- buttons -------------------------------------------------------------------
def pill(C, x0, y0, x1, y1, colour, r=None, lip=5, outline=True):
    """A flat rounded button body with a darker lip underneath."""
    r = (y1 - y0) / 2 if r is None else r
    C.rrect(x0, y0 + lip, x1, y1, r, fill=darker(colour, 0.22))
    C.rrect(x0, y0, x1, y1 - lip, r, fill=colour)
    # soft highlight on the upper half
    C.rrect(x0 + 6, y0 + 4, x1 - 6, y0 + (y1 - y0 - lip) * 0.45, r * 0.7,
            fill=lighter(colour, 0.25)[:3] + (90,))
    if outline:
        C.rrect(x0, y0, x1, y1, r, outline=(255, 255, 255, 120), width=2)


def button(w, h, caption, colour="teal", size=None, icon=None, r=None, text_colour="white"):
    """A captioned pill button with a soft shadow, w x h including its shadow margin."""
    C = Canvas(w, h)
    m = 4
    C.begin()
    pill(C, m, m, w - m, h - m - 2, c(colour), r=r)
    C.end(shadow=SHADOW)
    face_h = h - 2 * m - 2 - 5
    cy = m + face_h / 2
    x_text = w / 2
    if icon:
        isz = min(face_h * 0.62, 48)
        size = size or min(face_h * 0.42, 34)
        while C.text_width(caption, size) + isz + 8 > w - 2 * m - 28 and size > 10:
            size -= 1
        tw = C.text_width(caption, size)
        x_icon = w / 2 - (tw + isz + 8) / 2 + isz / 2
        icon(C, x_icon, cy, isz)
        x_text = x_icon + isz / 2 + 8 + tw / 2
        C.text(x_text, cy, caption, size, fill=text_colour,
               stroke=2, stroke_fill=darker(colour, 0.3))
    else:
        size = size or min(face_h * 0.42, 34)
        lines = caption.split("\n")
        longest = max(lines, key=len)
        while C.text_width(longest, size) > w - 2 * m - 24 and size > 10:
            size -= 1
        C.text(x_text, cy, caption, size, fill=text_colour, stroke=2,
               stroke_fill=darker(colour, 0.3), spacing=2)
    return C.image()


def round_button(d, colour, icon, pad=5):
    """A round icon button of diameter d (plus shadow margin)."""
    C = Canvas(d, d)
    r = d / 2 - pad
    C.begin()
    C.circle(d / 2, d / 2 + 2, r, fill=darker(colour, 0.22))
    C.circle(d / 2, d / 2 - 1, r - 1, fill=colour)
    C.ellipse(d / 2 - r * 0.55, d / 2 - r * 0.9, d / 2 + r * 0.55, d / 2 - r * 0.45,
              fill=(255, 255, 255, 45))
    C.circle(d / 2, d / 2, r, outline=(255, 255, 255, 140), width=2)
    C.end(shadow=SMALL_SHADOW)
    icon(C, d / 2, d / 2 - 1, r * 1.1)
    return C.image()


# -- panels --------------------------------------------------------------------
def panel(w, h, title=None, colour="teal", body="cream", title_size=28, r=28, header=62):
    """A cream card with a coloured title band and a soft shadow."""
    C = Canvas(w, h)
    m = 8
    C.begin()
    C.rrect(m, m, w - m, h - m - 4, r, fill=body)
    C.end(shadow=(0, 5, 6, 90))
    if title is not None:
        C.begin()
        C.rrect(m, m, w - m, m + header, r, fill=colour)
        C.rect(m, m + header - r, w - m, m + header, colour)
        C.end(clip=_round_mask(C, m, m, w - m, h - m - 4, r))
        C.text(w / 2, m + header / 2, title, title_size, fill="white", stroke=2,
               stroke_fill=darker(colour, 0.3))
    C.rrect(m, m, w - m, h - m - 4, r, outline=darker(body, 0.12), width=2)
    return C


def _round_mask(C, x0, y0, x1, y1, r):
    C.begin()
    C.rrect(x0, y0, x1, y1, r, fill="white")
    msk = C.mask()
    C.img = C._stack.pop()
    return msk


def plate(w, h, colour="white", alpha=235, outline="teal", r=None):
    C = Canvas(w, h)
    m = 4
    r = (h - 2 * m) / 2 if r is None else r
    C.begin()
    C.rrect(m, m, w - m, h - m - 2, r, fill=c(colour, alpha))
    C.rrect(m, m, w - m, h - m - 2, r, outline=outline, width=3)
    C.end(shadow=SMALL_SHADOW)
    return C


def banner(w, h, caption, colour="coral", size=None, sub=None):
    """A ribbon banner with a caption (for Ready, Time's up and such)."""
    C = Canvas(w, h)
    m = 6
    C.begin()
    tail = h * 0.22
    dark = darker(colour, 0.25)
    C.poly([(m, h * 0.3), (m + tail * 1.6, h * 0.3), (m + tail * 1.6, h - m - 8), (m, h - m - 8),
            (m + tail * 0.8, h * 0.62)], fill=dark)
    C.poly([(w - m, h * 0.3), (w - m - tail * 1.6, h * 0.3), (w - m - tail * 1.6, h - m - 8),
            (w - m, h - m - 8), (w - m - tail * 0.8, h * 0.62)], fill=dark)
    C.rrect(m + tail, m, w - m - tail, h - m - 18, 18, fill=colour)
    C.rrect(m + tail, m, w - m - tail, h - m - 18, 18, outline=(255, 255, 255, 160), width=3)
    C.end(shadow=SHADOW)
    size = size or (h - 2 * m - 18) * (0.42 if sub else 0.55)
    cy = m + (h - 2 * m - 18) / 2
    if sub:
        C.text(w / 2, cy - size * 0.45, caption, size, stroke=3, stroke_fill=darker(colour, 0.35))
        C.text(w / 2, cy + size * 0.7, sub, size * 0.6, stroke=2, stroke_fill=darker(colour, 0.35))
    else:
        while C.text_width(caption, size) > w - 2 * tail - 40:
            size -= 1
        C.text(w / 2, cy, caption, size, stroke=3, stroke_fill=darker(colour, 0.35))
    return C.image()


def big_text(w, h, caption, colour="sun", size=None, stroke_col="ink", stroke=5):
    C = Canvas(w, h)
    size = size or h * 0.7
    while C.text_width(caption, size) > w - 2 * stroke - 10:
        size -= 1
    C.begin()
    C.text(w / 2, h / 2, caption, size, fill=colour, stroke=stroke, stroke_fill=stroke_col)
    C.end(shadow=SHADOW)
    return C.image()


# -- icons (drawn into a canvas at a centre with a size) -----------------------
def icon_star(C, x, y, s, fill="sun", outline=True):
    if outline:
        C.rounded_star(x, y + s * 0.03, s * 0.5, darker(fill, 0.25))
    C.rounded_star(x, y, s * 0.46, fill)
    C.rounded_star(x - s * 0.04, y - s * 0.05, s * 0.22, lighter(fill, 0.45))


def icon_crown(C, x, y, s, fill="sun"):
    w = s
    h = s * 0.72
    x0, y0 = x - w / 2, y - h / 2
    dark = darker(fill, 0.25)
    pts = [(x0, y0 + h * 0.25), (x0 + w * 0.27, y0 + h * 0.55), (x, y0), (x0 + w * 0.73, y0 + h * 0.55),
           (x0 + w, y0 + h * 0.25), (x0 + w * 0.9, y0 + h * 0.9), (x0 + w * 0.1, y0 + h * 0.9)]
    C.poly([(px, py + 3) for px, py in pts], fill=dark)
    C.poly(pts, fill=fill)
    C.rrect(x0 + w * 0.1, y0 + h * 0.78, x0 + w * 0.9, y0 + h, h * 0.1, fill=dark)
    for px, py in (pts[0], pts[2], pts[4]):
        C.circle(px, py, s * 0.08, fill=fill)
        C.circle(px, py, s * 0.045, fill=lighter(fill, 0.5))
    C.circle(x, y0 + h * 0.62, s * 0.07, fill="coral")


def icon_hourglass(C, x, y, s, fill="sky"):
    """The time prop: a little hourglass on a round badge."""
    C.circle(x, y, s * 0.5, fill="blue")
    C.circle(x, y, s * 0.5, outline="white", width=max(2, s * 0.06))
    w = s * 0.42
    h = s * 0.62
    C.rrect(x - w / 2 - 3, y - h / 2 - 3, x + w / 2 + 3, y - h / 2 + 3, 2, fill="sun")
    C.rrect(x - w / 2 - 3, y + h / 2 - 3, x + w / 2 + 3, y + h / 2 + 3, 2, fill="sun")
    C.poly([(x - w / 2, y - h / 2 + 3), (x + w / 2, y - h / 2 + 3), (x + 2, y), (x + w / 2, y + h / 2 - 3),
            (x - w / 2, y + h / 2 - 3), (x - 2, y)], fill="white")
    C.poly([(x - w * 0.3, y - h * 0.3), (x + w * 0.3, y - h * 0.3), (x, y - 1)], fill="sun")
    C.poly([(x, y + 2), (x + w * 0.38, y + h / 2 - 4), (x - w * 0.38, y + h / 2 - 4)], fill="sun")


def icon_clock(C, x, y, s, face="white", rim="coral", hands="ink", bells=True):
    r = s * 0.42
    if bells:
        for sx in (-1, 1):
            C.circle(x + sx * r * 0.7, y - r * 0.9, r * 0.32, fill=rim)
        C.line([(x - r * 0.6, y + r * 0.8), (x - r * 0.85, y + r * 1.15)], rim, r * 0.14)
        C.line([(x + r * 0.6, y + r * 0.8), (x + r * 0.85, y + r * 1.15)], rim, r * 0.14)
    C.circle(x, y, r, fill=rim)
    C.circle(x, y, r * 0.8, fill=face)
    for i in range(12):
        a = math.radians(i * 30)
        C.circle(x + r * 0.66 * math.cos(a), y + r * 0.66 * math.sin(a), r * 0.045, fill=hands)
    C.line([(x, y), (x, y - r * 0.5)], hands, r * 0.1)
    C.line([(x, y), (x + r * 0.35, y + r * 0.12)], hands, r * 0.1)
    C.circle(x, y, r * 0.09, fill="coral")


def icon_check(C, x, y, s, fill="white"):
    C.line([(x - s * 0.3, y), (x - s * 0.08, y + s * 0.22), (x + s * 0.32, y - s * 0.24)], fill, s * 0.14)


def icon_cross(C, x, y, s, fill="white"):
    d = s * 0.26
    C.line([(x - d, y - d), (x + d, y + d)], fill, s * 0.14)
    C.line([(x - d, y + d), (x + d, y - d)], fill, s * 0.14)


def icon_back(C, x, y, s, fill="white"):
    C.line([(x + s * 0.18, y - s * 0.26), (x - s * 0.12, y), (x + s * 0.18, y + s * 0.26)], fill, s * 0.14)


def icon_pause(C, x, y, s, fill="white"):
    C.rrect(x - s * 0.22, y - s * 0.26, x - s * 0.06, y + s * 0.26, s * 0.05, fill=fill)
    C.rrect(x + s * 0.06, y - s * 0.26, x + s * 0.22, y + s * 0.26, s * 0.05, fill=fill)


def icon_play(C, x, y, s, fill="white"):
    C.poly([(x - s * 0.18, y - s * 0.28), (x + s * 0.3, y), (x - s * 0.18, y + s * 0.28)], fill=fill)


def icon_gear(C, x, y, s, fill="white", hole="teal"):
    r = s * 0.3
    for i in range(8):
        a = math.radians(i * 45)
        cx, cy = x + r * math.cos(a), y + r * math.sin(a)
        C.circle(cx, cy, s * 0.09, fill=fill)
    C.circle(x, y, r, fill=fill)
    C.circle(x, y, r * 0.42, fill=hole)


def icon_info(C, x, y, s, fill="white"):
    C.circle(x, y - s * 0.22, s * 0.07, fill=fill)
    C.rrect(x - s * 0.065, y - s * 0.1, x + s * 0.065, y + s * 0.28, s * 0.05, fill=fill)


def icon_note(C, x, y, s, fill="white"):
    C.circle(x - s * 0.14, y + s * 0.2, s * 0.12, fill=fill)
    C.circle(x + s * 0.18, y + s * 0.12, s * 0.12, fill=fill)
    C.line([(x - s * 0.035, y + s * 0.2), (x - s * 0.035, y - s * 0.24)], fill, s * 0.07, round_caps=False)
    C.line([(x + s * 0.27, y + s * 0.12), (x + s * 0.27, y - s * 0.32)], fill, s * 0.07, round_caps=False)
    C.poly([(x - s * 0.07, y - s * 0.24), (x + s * 0.305, y - s * 0.34), (x + s * 0.305, y - s * 0.2),
            (x - s * 0.07, y - s * 0.1)], fill=fill)


def icon_speaker(C, x, y, s, fill="white"):
    C.rect(x - s * 0.3, y - s * 0.1, x - s * 0.14, y + s * 0.1, fill)
    C.poly([(x - s * 0.16, y - s * 0.1), (x + s * 0.04, y - s * 0.27), (x + s * 0.04, y + s * 0.27),
            (x - s * 0.16, y + s * 0.1)], fill=fill)
    C.arc(x + s * 0.04, y, s * 0.15, -50, 50, fill, s * 0.06)
    C.arc(x + s * 0.04, y, s * 0.27, -50, 50, fill, s * 0.06)


def icon_lock(C, x, y, s, body="sun", shackle="grey_d"):
    w = s * 0.62
    h = s * 0.48
    C.arc(x, y - h * 0.15, w * 0.32, 180, 360, shackle, s * 0.1)
    C.line([(x - w * 0.32, y - h * 0.15), (x - w * 0.32, y + 0.02 * s)], shackle, s * 0.1, round_caps=False)
    C.line([(x + w * 0.32, y - h * 0.15), (x + w * 0.32, y + 0.02 * s)], shackle, s * 0.1, round_caps=False)
    C.rrect(x - w / 2, y - 0.02 * s, x + w / 2, y + h, s * 0.08, fill=darker(body, 0.2))
    C.rrect(x - w / 2, y - 0.02 * s, x + w / 2, y + h - 3, s * 0.08, fill=body)
    C.circle(x, y + h * 0.38, s * 0.06, fill="ink")
    C.rect(x - s * 0.025, y + h * 0.38, x + s * 0.025, y + h * 0.7, "ink")


def icon_players(C, x, y, s, a="coral", b="blue"):
    for dx, col in ((-s * 0.2, a), (s * 0.2, b)):
        C.circle(x + dx, y - s * 0.16, s * 0.14, fill=col)
        C.pieslice(x + dx, y + s * 0.28, s * 0.25, 180, 360, col)


# -- faces ---------------------------------------------------------------------
def face(C, x, y, r, mood="happy", ink="ink"):
    ex = r * 0.36
    ey = y - r * 0.15
    if mood == "shock":
        C.circle(x - ex, ey, r * 0.13, fill="white")
        C.circle(x + ex, ey, r * 0.13, fill="white")
        C.circle(x - ex, ey, r * 0.07, fill=ink)
        C.circle(x + ex, ey, r * 0.07, fill=ink)
        C.ellipse(x - r * 0.15, y + r * 0.22, x + r * 0.15, y + r * 0.55, fill=ink)
        return
    C.circle(x - ex, ey, r * 0.09, fill=ink)
    C.circle(x + ex, ey, r * 0.09, fill=ink)
    if mood == "happy":
        C.arc(x, y + r * 0.05, r * 0.38, 20, 160, ink, max(2, r * 0.09))
        C.circle(x - r * 0.58, y + r * 0.18, r * 0.12, fill=(255, 140, 140, 120))
        C.circle(x + r * 0.58, y + r * 0.18, r * 0.12, fill=(255, 140, 140, 120))
    elif mood == "sad":
        C.arc(x, y + r * 0.62, r * 0.34, 205, 335, ink, max(2, r * 0.09))
        C.ellipse(x + ex - r * 0.06, ey + r * 0.15, x + ex + r * 0.08, ey + r * 0.38, fill=(120, 190, 255, 230))
    elif mood == "flat":
        C.line([(x - r * 0.25, y + r * 0.35), (x + r * 0.25, y + r * 0.35)], ink, max(2, r * 0.08))


def blank(w, h):
    return Image.new("RGBA", (to_px(w), to_px(h)), (0, 0, 0, 0))


def digit_plate(w, h, text, colour="teal"):
    """A round plate with a big number (score digits, countdown)."""
    C = Canvas(w, h)
    C.begin()
    C.circle(w / 2, h / 2, min(w, h) / 2 - 6, fill=colour)
    C.circle(w / 2, h / 2, min(w, h) / 2 - 6, outline="white", width=4)
    C.end(shadow=SHADOW)
    C.text(w / 2, h / 2 - 2, text, min(w, h) * 0.55, stroke=3, stroke_fill=darker(colour, 0.35))
    return C.image()


__all__ = [n for n in dir() if not n.startswith("_")] + ["P", "Canvas", "c", "darker", "lighter", "mix"]
