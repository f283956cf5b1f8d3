"""The registry of painters: one function per picture name, returning a Pillow RGBA image."""

import os

REG = {}
_cache = {}


def art(*names):
    """Register a painter for one or more picture names; the painter gets the name."""
    def wrap(fn):
        for n in names:
            REG[n] = fn
        return fn
    return wrap


def get(name):
    """The picture for name, painted once and cached."""
    if name not in _cache:
        if name not in REG:
            if os.environ.get("ASSETGEN_PLACEHOLDER"):
                from PIL import Image
                _cache[name] = Image.new("RGBA", (40, 40), (255, 0, 255, 255))
                return _cache[name]
            raise KeyError("no painter for %s" % name)
        _cache[name] = REG[name](name)
    return _cache[name]


def clear_cache():
    """Forget the painted pictures (before painting them at another density)."""
    _cache.clear()


def load_all():
    from . import common, menus, hud, games1, games2, games3, versus, cards  # noqa: F401
