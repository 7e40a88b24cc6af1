#!/usr/bin/env python3
"""Draws the control bar's 32x32 logo (the application icon's rounded square
and wave line) into resources/binary/toolbar/TbLogo.png, with no imaging
library: 4x4 supersampling and a hand-written PNG encoder.

Run from the repository root: python3 tools/toolbar_logo/make_logo.py
"""
import math
import struct
import zlib
from pathlib import Path

SIZE, SUB = 32, 4
SQUARE = (0x0E, 0x34, 0x5A)
LINE = (0xF2, 0xA9, 0x3B)
POINTS = [(14, 40), (20, 28), (26, 44), (32, 16), (38, 48), (44, 24), (50, 36)]   # in the 64-unit icon


def in_rounded_square(x, y):
    lo, hi, r = 2.0, 62.0, 12.0
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_line(x, y, half_width=2.0):
    for (ax, ay), (bx, by) in zip(POINTS, POINTS[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width:
            return True
    return False


def pixel(px, py):
    r = g = b = a = 0.0
    n = SUB * SUB
    for sy in range(SUB):
        for sx in range(SUB):
            x = (px + (sx + 0.5) / SUB) * 64.0 / SIZE
            y = (py + (sy + 0.5) / SUB) * 64.0 / SIZE
            colour = LINE if near_line(x, y) else SQUARE if in_rounded_square(x, y) else None
            if colour:
                r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
    if a == 0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / n))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    out = Path(__file__).resolve().parents[2] / "resources" / "binary" / "toolbar" / "TbLogo.png"
    out.write_bytes(png(SIZE, SIZE, rows))
    print(out)


if __name__ == "__main__":
    main()
