#!/usr/bin/env python3
"""Draws the game's icon (a city skyline over a wave, on a rounded square) as a 256 x 256 PNG.

Usage: scripts/make-icon.py data/icons/wavecity.png
"""
import math
import struct
import sys
import zlib

SIZE = 256
NIGHT = (24, 32, 64)
DUSK = (70, 50, 120)
TOWER = (250, 170, 60)
WINDOW = (255, 236, 170)
WAVE = (40, 200, 230)
FOAM = (220, 250, 255)
# (left, width, height) of each tower, in pixels.
TOWERS = [(40, 30, 90), (74, 36, 140), (114, 28, 110), (146, 40, 165), (190, 28, 100)]


def inside_rounded_square(x, y, radius=44):
    cx = min(max(x, radius), SIZE - 1 - radius)
    cy = min(max(y, radius), SIZE - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def wave_top(x):
    return 178 + 12 * math.sin(x / SIZE * 2 * math.pi * 2)


def pixel(x, y):
    if not inside_rounded_square(x, y):
        return (0, 0, 0, 0)
    top = wave_top(x)
    if y >= top:
        return (*(FOAM if y < top + 6 else WAVE), 255)
    for left, width, height in TOWERS:
        if left <= x < left + width and y >= top - height:
            lit = (x - left) % 10 in (3, 4, 5) and (y - int(top - height)) % 14 in (5, 6, 7, 8)
            return (*(WINDOW if lit else TOWER), 255)
    t = y / SIZE
    return (*(int(a + (b - a) * t) for a, b in zip(NIGHT, DUSK)), 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE, SIZE, rows))
