#!/usr/bin/env python3
"""Turns the 3DFACE entities of triangulation drawings into a band job:
tinforge.poi (nine numbers a triangle, corners in face order) and tinforge.pl
(-97, band base and top spanning the faces' heights, fifteen colours from
the highest band down).

Usage: python3 tools/faces_to_triangles.py OUTDIR DRAWING.dxf [DRAWING.dxf ...]
"""
import os
import sys

CORNER_CODES = ["10", "20", "30", "11", "21", "31", "12", "22", "32"]
COLOURS = [1, 30, 40, 50, 2, 62, 72, 3, 92, 122, 4, 142, 152, 5, 6]


def faces(path):
    with open(path, newline="") as f:
        lines = f.read().split("\r\n")
    pairs = list(zip(lines[0::2], lines[1::2]))
    face = None
    for code, value in pairs:
        if code == "0":
            if face is not None and len(face) == 9:
                yield [face[c] for c in CORNER_CODES]
            face = {} if value == "3DFACE" else None
        elif face is not None and code in CORNER_CODES:
            face[code] = value


def main():
    out, drawings = sys.argv[1], sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    count, low, high = 0, float("inf"), float("-inf")
    with open(os.path.join(out, "tinforge.poi"), "w", newline="") as poi:
        for drawing in drawings:
            for corners in faces(drawing):
                poi.write(" ".join(corners) + "\r\n")
                for z in corners[2::3]:
                    low, high = min(low, float(z)), max(high, float(z))
                count += 1
    with open(os.path.join(out, "tinforge.pl"), "w", newline="") as pl:
        pl.write("%d -97 %.3f %.3f %s\r\n" % (count, low, high, " ".join(map(str, COLOURS))))


if __name__ == "__main__":
    main()
