#!/usr/bin/env python3
"""Draws the flag glyphs and the application icon as XPM files in src/res/,
and the icon for the desktops in src/res/icons/: PNG at each size the Linux
icon theme and the Windows icon file take, and SVG.

The glyphs are drawn one pixel at a time from simple geometry. Their bottom row
is the key colour that the buttons draw as transparent.
"""
import math
import os
import struct
import zlib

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


RIBBON, BACKGROUND = (192, 192, 192), (0, 0, 128)
# The ribbon's share of each turn, and the turns from the centre to the rim.
RIBBON_SHARE, TURNS = 0.4, 16 / 6.0


def spiral_colour(x, y, size):
    """The icon's colour at a point of a size x size square, or None outside its disc."""
    dx, dy = x - size / 2, y - size / 2
    r = math.hypot(dx, dy)
    if r > size / 2 - 0.5 * size / 32:
        return None
    turn = (r / (size / 2) * TURNS + math.atan2(dy, dx) / (2 * math.pi)) % 1.0
    return RIBBON if turn < RIBBON_SHARE else BACKGROUND


def icon():
    size = 32
    rows = [[spiral_colour(x + 0.5, y + 0.5, size) for x in range(size)] for y in range(size)]
    write_xpm("kestrune", rows)


def write_png(path, size, samples=4):
    """The icon at one size, each pixel the mean of samples x samples points, with alpha."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            total, inside = [0, 0, 0], 0
            for sy in range(samples):
                for sx in range(samples):
                    c = spiral_colour(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples, size)
                    if c is not None:
                        inside += 1
                        for i in range(3):
                            total[i] += c[i]
            n = samples * samples
            rgb = [round(t / inside) if inside else 0 for t in total]
            raw += bytes(rgb + [round(255 * inside / n)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_svg(path, size=256, steps=720):
    """The same drawing as a ribbon polygon clipped to the disc."""
    k = size / 2 / TURNS   # how far a turn takes the ribbon out

    def point(r, a):
        return "%.2f,%.2f" % (size / 2 + r * math.cos(a), size / 2 + r * math.sin(a))

    # Where the ribbon is, frac(r / k + a / 2pi) < share: between r = k * (t - a / 2pi) and
    # k * (t + share - a / 2pi). Along t = 0, a runs down from where the ribbon
    # starts at the centre, so r grows past the rim.
    first, last = 2 * math.pi * RIBBON_SHARE, -2 * math.pi * (TURNS + 1)
    angles = [first + (last - first) * i / steps for i in range(steps + 1)]
    inner = [point(k * max(0.0, -a / (2 * math.pi)), a) for a in angles]
    outer = [point(k * (RIBBON_SHARE - a / (2 * math.pi)), a) for a in angles]
    radius = size / 2 - 0.5 * size / 32
    with open(path, "w") as f:
        f.write(
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<clipPath id="disc"><circle cx="%g" cy="%g" r="%g"/></clipPath>\n'
            '<circle cx="%g" cy="%g" r="%g" fill="#%02X%02X%02X"/>\n'
            '<polygon clip-path="url(#disc)" fill="#%02X%02X%02X" points="%s"/>\n</svg>\n'
            % ((size, size, size, size) + (size / 2, size / 2, radius) * 2 + BACKGROUND + RIBBON
               + (" ".join(inner + outer[::-1]),)))


# Every size of hicolor's index.theme that holds applications, and Windows' 20 and 40.
ICON_SIZES = (16, 20, 22, 24, 32, 36, 40, 48, 64, 72, 96, 128, 192, 256, 512)


def icons():
    folder = os.path.join(OUT, "icons")
    os.makedirs(folder, exist_ok=True)
    for size in ICON_SIZES:
        write_png(os.path.join(folder, "kestrune-%d.png" % size), size)
    write_svg(os.path.join(folder, "kestrune.svg"))


if __name__ == "__main__":
    flag("flag-uk", 18, uk)
    flag("flag-galicia", 18, galicia)
    flag("flag-spain", 18, spain)
    flag("flag-france", 17, france)
    flag("flag-germany", 17, germany)
    flag("flag-italy", 17, italy)
    flag("flag-portugal", 18, portugal)
    icon()
    icons()
