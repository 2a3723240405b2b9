#!/usr/bin/env python3
"""Writes a triangulation job with an outer boundary (line class 1) and a hole
(class 2, a pond) into OUTDIR: tinforge.pl, tinforge.poi, tinforge.lin and
tinforge.tot (option 1). Survey points are scattered over the whole site, so
some lie outside the boundary or in the pond and are left out of the TIN; the
polygon vertices are survey points too. The same seed gives the same files.

Usage: python3 tools/boundary_job.py OUTDIR [--count 20000] [--seed 3]
"""
import argparse
import math
import os
import random

X0, Y0 = 512000.0, 5403000.0


def height(x, y):
    return 300.0 + 0.01 * x + 12.0 * math.sin(x / 90.0) * math.cos(y / 70.0)


def polygon(cx, cy, radius, wobble, corners, rng):
    """A star-shaped, non-convex polygon around (cx, cy), counter-clockwise."""
    points = []
    for k in range(corners):
        angle = 2 * math.pi * k / corners
        r = radius * (1 + wobble * (rng.random() - 0.5))
        points.append((round(cx + r * math.cos(angle), 3), round(cy + r * math.sin(angle), 3)))
    return points


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=3)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    boundary = polygon(500, 400, 380, 0.5, 24, rng)
    pond = polygon(450, 380, 90, 0.4, 10, rng)

    points = []
    for _ in range(args.count):
        x, y = round(rng.uniform(0, 1000), 3), round(rng.uniform(0, 800), 3)
        points.append((x, y))
    lines = []
    for code, ring in ((1, boundary), (2, pond)):
        points.extend(ring)
        for k, (x1, y1) in enumerate(ring):
            x2, y2 = ring[(k + 1) % len(ring)]
            lines.append((code, x1, y1, x2, y2))

    def text(x, y):
        return "%.3f %.3f %.3f" % (X0 + x, Y0 + y, height(x, y))

    os.makedirs(args.outdir, exist_ok=True)
    with open(os.path.join(args.outdir, "tinforge.pl"), "w", newline="") as f:
        f.write("%d %d\r\n" % (len(points), len(lines)))
    with open(os.path.join(args.outdir, "tinforge.poi"), "w", newline="") as f:
        for x, y in points:
            f.write(text(x, y) + "\r\n")
    with open(os.path.join(args.outdir, "tinforge.lin"), "w", newline="") as f:
        for code, x1, y1, x2, y2 in lines:
            f.write("%d %s %s\r\n" % (code, text(x1, y1), text(x2, y2)))
    with open(os.path.join(args.outdir, "tinforge.tot"), "w", newline="") as f:
        f.write("1\r\n")


if __name__ == "__main__":
    main()
