"""Drawing primitives for the Tidy Therapy art: one palette, rounded shapes, soft shadows.

Everything is drawn supersampled on an RGBA canvas and reduced at the end, so edges are smooth.
Coordinates are in design units, y measured from the top of the image. A finished image holds
DENSITY pixels per design unit: 1 for the base set, 2 or 3 for the denser sets (set_density()).
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
REGULAR = os.path.join(FONT_DIR, "DejaVuSans.ttf")
CONDENSED_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")

# One palette for the whole game.
P = {
    "ink": (46, 58, 89),
    "ink2": (84, 98, 130),
    "white": (255, 255, 255),
    "cream": (255, 248, 236),
    "paper": (250, 244, 232),
    "sand": (240, 226, 200),
    "teal": (63, 184, 175),
    "teal_d": (38, 140, 133),
    "mint": (178, 232, 214),
    "coral": (255, 133, 112),
    "coral_d": (222, 96, 78),
    "sun": (255, 205, 86),
    "sun_d": (236, 160, 30),
    "sky": (132, 202, 236),
    "sky_l": (210, 236, 250),
    "blue": (77, 140, 230),
    "blue_d": (50, 100, 190),
    "lav": (190, 168, 232),
    "purple": (150, 110, 210),
    "purple_d": (112, 76, 172),
    "green": (120, 196, 120),
    "green_d": (72, 150, 80),
    "red": (236, 84, 100),
    "red_d": (190, 52, 70),
    "grey": (182, 188, 200),
    "grey_l": (226, 230, 236),
    "grey_d": (108, 116, 132),
    "wood": (214, 160, 108),
    "wood_d": (168, 114, 70),
    "pink": (255, 182, 193),
    "orange": (255, 160, 64),
    "brown": (140, 96, 64),
    "black": (30, 34, 44),
}


def c(name, a=255):
    """A palette colour as RGBA (name or tuple)."""
    if isinstance(name, str):
        col = P[name]
    else:
        col = name
    if len(col) == 4:
        return col
    return (col[0], col[1], col[2], a)


def mix(a, b, t):
    a = c(a)
    b = c(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def darker(col, t=0.25):
    return mix(col, (0, 0, 0), t)


def lighter(col, t=0.35):
    return mix(col, (255, 255, 255), t)


_font_cache = {}

DENSITY = 1


def set_density(d):
    """Pixels per design unit of every image made from now on."""
    global DENSITY
    DENSITY = d


def to_px(v):
    """Design units to pixels of the current density."""
    return int(round(v * DENSITY))


def font(size, bold=True):
    key = (int(size), bold)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(BOLD if bold else REGULAR, int(size))
    return _font_cache[key]


class Canvas:
    """An RGBA image of w x h design units, drawn at ss times its pixel size."""

    def __init__(self, w, h, ss=3, bg=None):
        # denser sets need less supersampling for the same smoothness
        inner = ss if DENSITY == 1 else min(ss, 2)
        self.w, self.h, self.density, self.ss = int(w), int(h), DENSITY, inner * DENSITY
        self.img = Image.new("RGBA", (self.w * self.ss, self.h * self.ss), c(bg) if bg else (0, 0, 0, 0))
        self._stack = []
        self._pending = None

    # -- layers --------------------------------------------------------------
    def begin(self):
        """Start drawing on a fresh transparent layer (for shadows or masks)."""
        self._stack.append(self.img)
        self.img = Image.new("RGBA", self._stack[-1].size, (0, 0, 0, 0))

    def end(self, shadow=None, opacity=1.0, clip=None):
        """Finish the layer and paste it under-shadowed onto the previous one.

        shadow: (dx, dy, blur, alpha) in design units, or None.
        clip: a mask image ("L") that limits the layer.
        """
        layer = self.img
        self.img = self._stack.pop()
        if clip is not None:
            a = layer.getchannel("A")
            from PIL import ImageChops
            layer.putalpha(ImageChops.multiply(a, clip))
        if shadow:
            dx, dy, blur, alpha = shadow
            a = layer.getchannel("A")
            sh = Image.new("RGBA", layer.size, (20, 30, 50, 0))
            sh.putalpha(a.point(lambda v: int(v * alpha / 255)))
            if blur:
                sh = sh.filter(ImageFilter.GaussianBlur(blur * self.ss))
            base = Image.new("RGBA", layer.size, (0, 0, 0, 0))
            base.paste(sh, (int(dx * self.ss), int(dy * self.ss)), sh)
            self.img = Image.alpha_composite(self.img, base)
        if opacity < 1.0:
            a = layer.getchannel("A").point(lambda v: int(v * opacity))
            layer.putalpha(a)
        self.img = Image.alpha_composite(self.img, layer)

    def mask(self):
        """The alpha of the current layer, for clipping later layers to it."""
        return self.img.getchannel("A").copy()

    # -- helpers -------------------------------------------------------------
    def S(self, v):
        return v * self.ss

    def pts(self, pts):
        return [(x * self.ss, y * self.ss) for x, y in pts]

    def _draw(self, *cols):
        """A Draw for the canvas; translucent colours are drawn on a layer and blended in afterwards."""
        if any(col is not None and len(col) == 4 and col[3] < 255 for col in cols):
            if self._pending is None:
                self._pending = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            return ImageDraw.Draw(self._pending)
        return ImageDraw.Draw(self.img)

    def _flush(self):
        if self._pending is not None:
            self.img = Image.alpha_composite(self.img, self._pending)
            self._pending = None

    # -- shapes --------------------------------------------------------------
    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=0):
        fill = c(fill) if fill else None
        outline = c(outline) if outline else None
        d = self._draw(fill, outline)
        s = self.ss
        r = max(0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        d.rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s,
                            fill=fill, outline=outline, width=int(width * s))
        self._flush()

    def rect(self, x0, y0, x1, y1, fill):
        fill = c(fill)
        d = self._draw(fill)
        s = self.ss
        d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=fill)
        self._flush()

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        fill = c(fill) if fill else None
        outline = c(outline) if outline else None
        d = self._draw(fill, outline)
        s = self.ss
        d.ellipse([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=fill, outline=outline, width=int(width * s))
        self._flush()

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, fill, outline, width)

    def poly(self, pts, fill=None, outline=None, width=0):
        fill = c(fill) if fill else None
        outline = c(outline) if outline else None
        d = self._draw(fill, outline)
        d.polygon(self.pts(pts), fill=fill, outline=outline, width=int(width * self.ss) if outline else 0)
        self._flush()

    def line(self, pts, fill, width, round_caps=True):
        fill = c(fill)
        d = self._draw(fill)
        s = self.ss
        p = self.pts(pts)
        d.line(p, fill=fill, width=int(width * s), joint="curve")
        if round_caps:
            r = width * s / 2
            for (x, y) in (p[0], p[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=fill)
        self._flush()

    def arc(self, cx, cy, r, a0, a1, fill, width):
        fill = c(fill)
        d = self._draw(fill)
        s = self.ss
        d.arc([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], a0, a1, fill=fill, width=int(width * s))
        self._flush()

    def pieslice(self, cx, cy, r, a0, a1, fill):
        fill = c(fill)
        d = self._draw(fill)
        s = self.ss
        d.pieslice([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], a0, a1, fill=fill)
        self._flush()

    def star(self, cx, cy, r, fill, inner=0.48, points=5, rot=0, outline=None, width=0):
        pts = []
        for i in range(points * 2):
            rr = r if i % 2 == 0 else r * inner
            a = math.radians(rot - 90 + i * 180 / points)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        if outline:
            self.line(pts + [pts[0]], outline, width)
        self.poly(pts, fill)

    def rounded_star(self, cx, cy, r, fill, rot=0, inner=0.5):
        """A soft five-point star: the polygon plus round dots at its tips."""
        self.star(cx, cy, r * 0.96, fill, inner=inner, rot=rot)
        for i in range(5):
            a = math.radians(rot - 90 + i * 72)
            self.circle(cx + r * 0.86 * math.cos(a), cy + r * 0.86 * math.sin(a), r * 0.11, fill)

    def text(self, x, y, s, size, fill="white", anchor="mm", bold=True, stroke=0, stroke_fill=None,
             spacing=4, align="center"):
        fill = c(fill)
        sf = c(stroke_fill or "ink")
        # text always goes through a layer so strokes and fills blend cleanly
        self._pending = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        d = ImageDraw.Draw(self._pending)
        f = font(size * self.ss, bold)
        kw = {}
        if stroke:
            kw = {"stroke_width": int(stroke * self.ss), "stroke_fill": sf}
        if "\n" in s:
            d.multiline_text((x * self.ss, y * self.ss), s, font=f, fill=fill, anchor=anchor,
                             spacing=spacing * self.ss, align=align, **kw)
        else:
            d.text((x * self.ss, y * self.ss), s, font=f, fill=fill, anchor=anchor, **kw)
        self._flush()

    def text_width(self, s, size, bold=True):
        f = font(size * self.ss, bold)
        return f.getlength(s) / self.ss

    def fit_text(self, x, y, s, size, max_w, **kw):
        """Text shrunk until it fits max_w."""
        while size > 8 and self.text_width(s.split("\n")[0] if "\n" not in s else max(s.split("\n"), key=len), size, kw.get("bold", True)) > max_w:
            size -= 1
        self.text(x, y, s, size, **kw)
        return size

    # -- finishing -----------------------------------------------------------
    def paste(self, im, x, y):
        """Paste a finished image (of the current density) at design position (x, y) top-left."""
        k = self.ss // self.density
        big = im.resize((im.width * k, im.height * k), Image.LANCZOS)
        self.img.alpha_composite(big, (int(x * self.ss), int(y * self.ss)))

    def image(self):
        return self.img.resize((self.w * self.density, self.h * self.density), Image.LANCZOS)


def soft_shadow_of(img, dx=0, dy=4, blur=5, alpha=80, pad=0):
    """A copy of img with a soft drop shadow under it (same size, shadow clipped; design units)."""
    dx, dy, blur = to_px(dx), to_px(dy), blur * DENSITY
    a = img.getchannel("A")
    sh = Image.new("RGBA", img.size, (20, 30, 50, 0))
    sh.putalpha(a.point(lambda v: int(v * alpha / 255)))
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    base = Image.new("RGBA", img.size, (0, 0, 0, 0))
    base.paste(sh, (dx, dy), sh)
    return Image.alpha_composite(base, img)


def gradient(w, h, top, bottom):
    """A vertical gradient image of w x h design units."""
    w, h = to_px(w), to_px(h)
    top = c(top)
    bottom = c(bottom)
    im = Image.new("RGBA", (w, h))
    px = []
    for y in range(h):
        t = y / max(1, h - 1)
        col = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
        px.extend([col] * w)
    im.putdata(px)
    return im


def rotate(img, deg):
    """Rotate clockwise by deg, keeping the whole picture, at the size the base set gets (so a
    rotated picture measures the same in design units in every set)."""
    out = img.rotate(-deg, resample=Image.BICUBIC, expand=True)
    if DENSITY == 1:
        return out
    bw, bh = Image.new("L", (img.width // DENSITY, img.height // DENSITY)).rotate(-deg, expand=True).size
    fitted = Image.new("RGBA", (bw * DENSITY, bh * DENSITY), (0, 0, 0, 0))
    fitted.alpha_composite(out.crop(((out.width - fitted.width) // 2, (out.height - fitted.height) // 2,
                                     (out.width + fitted.width) // 2, (out.height + fitted.height) // 2)))
    return fitted


def trim_to(img, w, h):
    """Centre img on a w x h (design units) transparent image."""
    out = Image.new("RGBA", (to_px(w), to_px(h)), (0, 0, 0, 0))
    out.alpha_composite(img, ((w - img.width) // 2, (h - img.height) // 2))
    return out


def tint(img, col, amount=1.0):
    """Recolour the opaque parts of img toward col."""
    col = c(col)
    solid = Image.new("RGBA", img.size, col)
    solid.putalpha(img.getchannel("A"))
    return Image.blend(img, solid, amount)


def greyscale(img, dark=1.0):
    g = img.convert("LA").convert("RGBA")
    if dark != 1.0:
        g = Image.eval(g, lambda v: v)  # keep
    g.putalpha(img.getchannel("A"))
    return g


def design_size(img):
    """The size of a finished image in design units."""
    return img.width / DENSITY, img.height / DENSITY


def scaled(img, factor):
    return img.resize((max(1, int(img.width * factor)), max(1, int(img.height * factor))), Image.LANCZOS)
