#!/usr/bin/env python3
"""Writes a terrain-like survey for a triangulation demo: tinforge.pl and
tinforge.poi in the given directory (and tinforge.tot with option 1).

Points are scattered like a field survey (denser along a few survey lines
and in patches, sparser elsewhere) over a 2 km by 1.5 km site; heights come
from a smooth landscape of hills, a valley and a gentle slope. The same seed
always gives the same file.

Usage: python3 tools/terrain_points.py OUTDIR [--count 50000] [--seed 1]
"""
import argparse
import math
import os
import random

WIDTH, HEIGHT = 2000.0, 1500.0
X0, Y0 = 512000.0, 5403000.0  # a projected grid origin, so coordinates are large


def height(x, y, hills):
    z = 310.0 + 0.015 * x - 0.008 * y
    for hx, hy, h, r in hills:
        d2 = (x - hx) ** 2 + (y - hy) ** 2
        z += h * math.exp(-d2 / (2 * r * r))
    # a valley winding across the site
    valley_y = 700.0 + 180.0 * math.sin(x / 310.0)
    z -= 18.0 * math.exp(-((y - valley_y) ** 2) / (2 * 60.0 ** 2))
    z += 1.5 * math.sin(x / 37.0) * math.cos(y / 53.0)
    return z


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=50000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    hills = [(rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT), rng.uniform(-25, 60),
              rng.uniform(80, 350)) for _ in range(12)]
    patches = [(rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT), rng.uniform(30, 120))
               for _ in range(8)]
    lines = [(rng.uniform(0, HEIGHT), rng.uniform(-0.3, 0.3)) for _ in range(5)]

    points = []
    while len(points) < args.count:
        kind = rng.random()
        if kind < 0.55:  # open ground
            x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        elif kind < 0.8:  # dense patches
            px, py, r = rng.choice(patches)
            x, y = rng.gauss(px, r), rng.gauss(py, r)
        else:  # along survey lines
            y0, slope = rng.choice(lines)
            x = rng.uniform(0, WIDTH)
            y = y0 + slope * x + rng.gauss(0, 1.5)
        if not (0 <= x <= WIDTH and 0 <= y <= HEIGHT):
            continue
        z = height(x, y, hills) + rng.gauss(0, 0.05)
        points.append((X0 + x, Y0 + y, z))

    os.makedirs(args.outdir, exist_ok=True)
    with open(os.path.join(args.outdir, "tinforge.poi"), "w", newline="") as f:
        for x, y, z in points:
            f.write("%.3f %.3f %.3f\r\n" % (x, y, z))
    with open(os.path.join(args.outdir, "tinforge.pl"), "w", newline="") as f:
        f.write("%d 0\r\n" % len(points))
    with open(os.path.join(args.outdir, "tinforge.tot"), "w", newline="") as f:
        f.write("1\r\n")


if __name__ == "__main__":
    main()
