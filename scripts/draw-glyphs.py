#!/usr/bin/env python3
"""Draws the flag glyphs and the application icon as XPM files in src/res/.

The glyphs are drawn one pixel at a time from simple geometry. Their bottom row
is the key colour that the buttons draw as transparent.
"""
import math
import os

KEY = (255, 0, 255)
OUT = os.path.join(os.path.dirname(__file__), "..", "src", "res")


def write_xpm(name, pixels):
    h, w = len(pixels), len(pixels[0])
    colours = sorted({p for row in pixels for p in row}, key=lambda c: (c is None, c))
    chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    code = {c: chars[i] for i, c in enumerate(colours)}
    lines = ['"%d %d %d 1",' % (w, h, len(colours))]
    for c in colours:
        value = "None" if c is None else "#%02X%02X%02X" % c
        lines.append('"%s c %s",' % (code[c], value))
    for i, row in enumerate(pixels):
        lines.append('"%s"%s' % ("".join(code[p] for p in row), "," if i < h - 1 else ""))
    ident = name.replace("-", "_")
    with open(os.path.join(OUT, name + ".xpm"), "w") as f:
        f.write("/* XPM */\nstatic const char* %s_xpm[] = {\n%s\n};\n" % (ident, "\n".join(lines)))


def flag(name, height, paint):
    """A 28-pixel-wide flag with a dark frame above a transparent bottom row."""
    w, h = 28, height - 1
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if x in (0, w - 1) or y in (0, h - 1):
                row.append((64, 64, 64))
            else:
                row.append(paint((x - 1) / (w - 2), (y - 1) / (h - 2)))
        rows.append(row)
    rows.append([KEY] * w)
    write_xpm(name, rows)


BLUE, WHITE, RED = (1, 33, 105), (255, 255, 255), (200, 16, 46)


def uk(u, v):
    x, y = u * 2 - 1, (v * 2 - 1) * 0.6
    d1, d2 = abs(x * 0.6 - y), abs(x * 0.6 + y)
    if abs(x) < 0.1 or abs(y) < 0.1 * 0.6 * 1.6:
        return RED
    if abs(x) < 0.2 or abs(y) < 0.2:
        return WHITE
    if min(d1, d2) < 0.05:
        return RED
    if min(d1, d2) < 0.12:
        return WHITE
    return BLUE


def galicia(u, v):
    return (0, 120, 200) if abs(v - u) < 0.17 else WHITE


def spain(u, v):
    return (170, 21, 27) if v < 0.25 or v >= 0.75 else (241, 191, 0)


def france(u, v):
    return (0, 35, 149) if u < 1 / 3 else WHITE if u < 2 / 3 else (237, 41, 57)


def germany(u, v):
    return (0, 0, 0) if v < 1 / 3 else (221, 0, 0) if v < 2 / 3 else (255, 206, 0)


def italy(u, v):
    return (0, 146, 70) if u < 1 / 3 else WHITE if u < 2 / 3 else (206, 43, 55)


def portugal(u, v):
    if math.hypot((u - 0.4) * 26, (v - 0.5) * 16) < 4.5:
        return (255, 225, 0)
    return (0, 102, 0) if u < 0.4 else (255, 0, 0)


def icon():
    size = 32
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            r = math.hypot(dx, dy)
            if r > size / 2 - 0.5:
                row.append(None)
                continue
            turn = (r / 6.0 + math.atan2(dy, dx) / (2 * math.pi)) % 1.0
            row.append((192, 192, 192) if turn < 0.4 else (0, 0, 128))
        rows.append(row)
    write_xpm("kestrune", rows)


if __name__ == "__main__":
    flag("flag-uk", 18, uk)
    flag("flag-galicia", 18, galicia)
    flag("flag-spain", 18, spain)
    flag("flag-france", 17, france)
    flag("flag-germany", 17, germany)
    flag("flag-italy", 17, italy)
    flag("flag-portugal", 18, portugal)
    icon()
