#!/usr/bin/env python3
"""Writes the small pattern textures of gun skins and prop covers into content/sprites.

Run from the project root after changing a pattern; the PNGs are committed, so builds do not need Python.
Patterns are light-on-dark greys or colours that the material colour tints."""
import math
import os
import random
import struct
import zlib

SIZE = 64
OUT = os.path.join(os.path.dirname(__file__), "..", "content", "sprites")


def write_png(name, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(data)


def image(fn):
    return [[fn(x, y) for x in range(SIZE)] for y in range(SIZE)]


def rgb(r, g, b):
    return (int(r), int(g), int(b), 255)


def camo(seed, colours):
    rng = random.Random(seed)
    blobs = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(6, 14), rng.randrange(1, len(colours)))
             for _ in range(26)]

    def px(x, y):
        best = 0
        for bx, by, r, c in blobs:
            dx = min(abs(x - bx), SIZE - abs(x - bx))
            dy = min(abs(y - by), SIZE - abs(y - by))
            wobble = 1.0 + 0.25 * math.sin(x * 0.7 + by) * math.cos(y * 0.6 + bx)
            if dx * dx + dy * dy < (r * wobble) ** 2:
                best = c
        return rgb(*colours[best])

    return image(px)


def tiger(x, y):
    v = math.sin((x + 9 * math.sin(y * 0.2)) * 0.45)
    return rgb(20, 14, 8) if v > 0.55 else rgb(235, 140, 30)


def digital(x, y):
    rng = random.Random((x // 4) * 131 + (y // 4) * 7919)
    return rgb(*[(40, 60, 110), (90, 120, 180), (170, 190, 220), (25, 30, 45)][rng.randrange(4)])


def carbon(x, y):
    cell = ((x // 4) + (y // 4)) % 2
    shade = 40 + (x % 4) * 8 if cell else 40 + (y % 4) * 8
    return rgb(shade, shade, shade + 4)


def hazard(x, y):
    return rgb(245, 200, 20) if ((x + y) // 8) % 2 == 0 else rgb(25, 25, 25)


def flames(x, y):
    h = (SIZE - y) / SIZE
    edge = 0.45 + 0.2 * math.sin(x * 0.35) + 0.1 * math.sin(x * 0.9 + 1.3)
    if h < edge - 0.15:
        return rgb(255, 230, 90)
    if h < edge:
        return rgb(240, 90, 20)
    return rgb(30, 20, 30)


def gold(x, y):
    sheen = 0.5 + 0.5 * math.sin((x - y) * 0.12)
    return rgb(200 + 55 * sheen, 150 + 60 * sheen, 40 + 40 * sheen)


def planks(x, y):
    board = y // 16
    grain = 0.5 + 0.5 * math.sin(x * 0.3 + board * 2.1 + math.sin(y * 0.5) * 1.5)
    seam = y % 16 == 0 or (x + board * 23) % 64 == 0
    base = 70 if seam else 130 + 50 * grain
    return rgb(base, base * 0.72, base * 0.45)


def rust(x, y):
    rng = random.Random(x * 977 + y * 31)
    spot = rng.random()
    patch = 0.5 + 0.5 * math.sin(x * 0.21) * math.cos(y * 0.17)
    if spot < 0.08 + 0.3 * patch:
        return rgb(150 + 40 * spot, 70, 30)
    return rgb(110, 115, 120)


def tarp(x, y):
    weave = (x % 3 == 0) ^ (y % 3 == 0)
    return rgb(40, 90 + (10 if weave else 0), 150)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("skin_woodland", camo(7, [(70, 85, 45), (35, 45, 25), (120, 100, 60), (20, 20, 15)]))
    write_png("skin_desert", camo(11, [(200, 170, 120), (160, 120, 80), (230, 210, 170), (110, 85, 55)]))
    write_png("skin_tiger", image(tiger))
    write_png("skin_digital", image(digital))
    write_png("skin_carbon", image(carbon))
    write_png("skin_hazard", image(hazard))
    write_png("skin_flames", image(flames))
    write_png("skin_gold", image(gold))
    write_png("cover_planks", image(planks))
    write_png("cover_rust", image(rust))
    write_png("cover_tarp", image(tarp))


if __name__ == "__main__":
    main()
