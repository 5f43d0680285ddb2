#!/usr/bin/env python3
"""Turns the plays of scripts/balance.sh into a table and a chart of the difficulty curve.

    balance_report.py runs.tsv balance.md curve.png

The chart has two panels over the twenty story levels (Story One 1-10, then Story Two 1-10): the win rate
and the median time of the won plays, one line per difficulty. It is written with our own few lines of PNG
code, so the script needs nothing beyond Python.
"""

import re
import statistics
import struct
import sys
import zlib

DIFFICULTIES = ["easy", "medium", "hard", "impossible"]
TARGETS = {"easy": (1.0, 1.0), "medium": (0.9, 1.0), "hard": (0.4, 0.9), "impossible": (0.05, 1.0)}
COLOURS = {"easy": (60, 170, 90), "medium": (50, 110, 210), "hard": (230, 140, 30), "impossible": (200, 40, 40)}
LINE = re.compile(r"autoplay: (Story One|Story Two) level (\d+) on (\w+): ([a-z ]+) in ([\d.]+) s, "
                  r"health left (-?\d+)/(\d+)")


def read(path):
    plays = {}
    with open(path) as f:
        for row in f:
            story, level, difficulty, _seed, line = (row.rstrip("\n").split("\t") + [""])[:5]
            key = (int(story), int(level), difficulty)
            match = LINE.search(line)
            if match is None:
                plays.setdefault(key, []).append(("no result", 0.0, 0))
                continue
            plays.setdefault(key, []).append((match.group(4), float(match.group(5)), int(match.group(6))))
    return plays


def summarise(plays):
    rows = {}
    for key, runs in plays.items():
        wins = [r for r in runs if r[0] == "completed"]
        rows[key] = {
            "plays": len(runs),
            "win": len(wins) / len(runs) if runs else 0.0,
            "time": statistics.median([r[1] for r in wins]) if wins else None,
            "health": statistics.median([r[2] for r in wins]) if wins else None,
        }
    return rows


def table(rows):
    lines = ["| level | " + " | ".join(f"{d} win / median s / health" for d in DIFFICULTIES) + " |",
             "|---|" + "---|" * len(DIFFICULTIES)]
    misses = []
    for story in (1, 2):
        for level in range(1, 11):
            cells = []
            for d in DIFFICULTIES:
                row = rows.get((story, level, d))
                if row is None:
                    cells.append("-")
                    continue
                low, high = TARGETS[d]
                flag = "" if low <= row["win"] <= high else " *"
                if flag:
                    misses.append(f"Story {'One' if story == 1 else 'Two'} {level} {d}: {row['win']:.0%}")
                time = f"{row['time']:.0f}" if row["time"] is not None else "-"
                health = f"{row['health']:.0f}" if row["health"] is not None else "-"
                cells.append(f"{row['win']:.0%}{flag} / {time} / {health}")
            lines.append(f"| {'S1' if story == 1 else 'S2'} L{level} | " + " | ".join(cells) + " |")
    lines.append("")
    lines.append("Targets: easy 100 %, medium >= 90 %, hard 40-90 %, impossible >= 5 %; * marks a miss.")
    lines += [f"- miss: {m}" for m in misses] or ["- every level meets its targets"]
    return "\n".join(lines) + "\n"


# ---- a small raster and PNG writer

class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray([255] * (width * height * 3))

    def dot(self, x, y, colour, size=1):
        for dx in range(-(size // 2), size - size // 2):
            for dy in range(-(size // 2), size - size // 2):
                px, py = int(x) + dx, int(y) + dy
                if 0 <= px < self.width and 0 <= py < self.height:
                    i = (py * self.width + px) * 3
                    self.pixels[i:i + 3] = bytes(colour)

    def line(self, x0, y0, x1, y1, colour, size=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            t = s / steps
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour, size)

    def text(self, x, y, message, colour, scale=2):
        for ch in message:
            glyph = FONT.get(ch.upper(), FONT[" "])
            for row, bits in enumerate(glyph):
                for col in range(3):
                    if bits & (4 >> col):
                        for sx in range(scale):
                            for sy in range(scale):
                                self.dot(x + col * scale + sx, y + row * scale + sy, colour)
            x += 4 * scale

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


FONT = {  # 3x5 glyphs, one row a number, bit 4 the left column
    " ": [0, 0, 0, 0, 0], "0": [7, 5, 5, 5, 7], "1": [2, 6, 2, 2, 7], "2": [7, 1, 7, 4, 7], "3": [7, 1, 3, 1, 7],
    "4": [5, 5, 7, 1, 1], "5": [7, 4, 7, 1, 7], "6": [7, 4, 7, 5, 7], "7": [7, 1, 1, 1, 1], "8": [7, 5, 7, 5, 7],
    "9": [7, 5, 7, 1, 7], "%": [5, 1, 2, 4, 5], "S": [7, 4, 7, 1, 7], "L": [4, 4, 4, 4, 7], "W": [5, 5, 5, 7, 5],
    "I": [7, 2, 2, 2, 7], "N": [7, 5, 5, 5, 5], "T": [7, 2, 2, 2, 2], "M": [7, 7, 5, 5, 5], "E": [7, 4, 6, 4, 7],
    "D": [6, 5, 5, 5, 6], "A": [2, 5, 7, 5, 5], "Y": [5, 5, 2, 2, 2], "H": [5, 5, 7, 5, 5], "R": [6, 5, 6, 5, 5],
    "P": [7, 5, 7, 4, 4], "O": [7, 5, 5, 5, 7], "B": [6, 5, 6, 5, 6], "C": [7, 4, 4, 4, 7], "U": [5, 5, 5, 5, 7],
    "/": [1, 1, 2, 4, 4], "-": [0, 0, 7, 0, 0], "(": [2, 4, 4, 4, 2], ")": [2, 1, 1, 1, 2], ".": [0, 0, 0, 0, 2],
}


def chart(rows, path):
    width, height = 1000, 640
    c = Canvas(width, height)
    left, right = 80, width - 30
    panels = [("WIN RATE", 40, 290, 1.0, lambda r: r["win"], lambda v: f"{v:.0%}"),
              ("MEDIAN WIN TIME S", 350, 600, None, lambda r: r["time"], lambda v: f"{v:.0f}")]
    levels = [(s, l) for s in (1, 2) for l in range(1, 11)]
    times = [r["time"] for r in rows.values() if r["time"] is not None]
    for title, top, bottom, top_value, value, label in panels:
        peak = top_value or max(60.0, (max(times) if times else 60.0) * 1.1)
        c.text(left, top - 22, title, (30, 30, 30))
        for k in range(5):
            y = bottom - (bottom - top) * k / 4
            c.line(left, y, right, y, (225, 225, 225))
            c.text(8, y - 5, label(peak * k / 4), (90, 90, 90))
        c.line(left, top, left, bottom, (40, 40, 40))
        c.line(left, bottom, right, bottom, (40, 40, 40))
        step = (right - left) / (len(levels) - 1)
        c.line(left + step * 9.5, top, left + step * 9.5, bottom, (160, 160, 160))
        for i, (story, level) in enumerate(levels):
            c.text(left + step * i - 6, bottom + 8, f"{level}", (90, 90, 90))
        for d in DIFFICULTIES:
            points = []
            for i, key in enumerate(levels):
                row = rows.get((key[0], key[1], d))
                v = value(row) if row else None
                if v is not None:
                    points.append((left + step * i, bottom - (bottom - top) * min(v, peak) / peak))
            for a, b in zip(points, points[1:]):
                c.line(a[0], a[1], b[0], b[1], COLOURS[d], 3)
            for p in points:
                c.dot(p[0], p[1], COLOURS[d], 7)
    for i, d in enumerate(DIFFICULTIES):
        x = right - 520 + i * 130
        c.line(x, 14, x + 24, 14, COLOURS[d], 5)
        c.text(x + 30, 9, d, (30, 30, 30))
    c.text(left + 4, height - 22, "STORY ONE 1-10    STORY TWO 1-10", (90, 90, 90))
    c.save(path)


def main():
    runs, markdown, png = sys.argv[1:4]
    rows = summarise(read(runs))
    with open(markdown, "w") as f:
        f.write(table(rows))
    chart(rows, png)


if __name__ == "__main__":
    main()
