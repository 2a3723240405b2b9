#!/usr/bin/env python3
"""Writes a volume job into DIR: a hilly terrain surface closed into a solid by
vertical walls and a flat base, as tinforge.poi (nine numbers a triangle), and
tinforge.pl asking for the volume on a grid of the given spacing. Prints the
solid's exact volume and centre, the sums of its triangles' prisms, for
comparison with what the worker writes back into tinforge.pl.

Usage: python3 tools/make_volume_demo.py DIR [--spacing H] [--seed N]
       [--size WIDTH DEPTH] [--cells NX NY] [--base Z]
"""
import argparse
import math
import os
import random


def heights(nx, ny, width, depth, seed):
    """Terrain heights on the (nx + 1) by (ny + 1) mesh: a few smooth hills and
    hollows over a tilted plane, from a fixed seed."""
    rng = random.Random(seed)
    hills = [(rng.uniform(0, width), rng.uniform(0, depth), rng.uniform(-8, 15),
              rng.uniform(0.1, 0.3) * min(width, depth)) for _ in range(6)]
    rows = []
    for j in range(ny + 1):
        y = depth * j / ny
        row = []
        for i in range(nx + 1):
            x = width * i / nx
            z = 100 + 0.02 * x + 0.01 * y
            for hx, hy, amp, r in hills:
                z += amp * math.exp(-((x - hx) ** 2 + (y - hy) ** 2) / (r * r))
            row.append(round(z, 3))
        rows.append(row)
    return rows


def solid(nx, ny, width, depth, base, z):
    """Triangles of the closed solid; the first 2 * nx * ny are the surface."""
    def p(i, j, top=True):
        return (width * i / nx, depth * j / ny, z[j][i] if top else base)

    tris = []
    for j in range(ny):
        for i in range(nx):
            a, b, c, d = p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)
            tris += [(a, b, c), (a, c, d)]
    edges = [((i, 0), (i + 1, 0)) for i in range(nx)] + \
            [((i, ny), (i + 1, ny)) for i in range(nx)] + \
            [((0, j), (0, j + 1)) for j in range(ny)] + \
            [((nx, j), (nx, j + 1)) for j in range(ny)]
    for (i0, j0), (i1, j1) in edges:
        b0, b1 = p(i0, j0, False), p(i1, j1, False)
        t0, t1 = p(i0, j0), p(i1, j1)
        tris += [(b0, b1, t1), (b0, t1, t0)]
    c = [(0, 0, base), (width, 0, base), (width, depth, base), (0, depth, base)]
    tris += [(c[0], c[1], c[2]), (c[0], c[2], c[3])]
    return tris


def exact(surface, base):
    """Volume and centre of the solid under the surface triangles, down to base."""
    v = mx = my = mz = 0.0
    for tri in surface:
        (x1, y1, z1), (x2, y2, z2), (x3, y3, z3) = tri
        area = abs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / 2
        t = (z1 - base, z2 - base, z3 - base)
        xs, ys = (x1, x2, x3), (y1, y2, y3)

        def integral(f, g):
            return area / 12 * (sum(a * b for a, b in zip(f, g)) + sum(f) * sum(g))

        v += area * sum(t) / 3
        mx += integral(xs, t)
        my += integral(ys, t)
        # z = base + t over the column: the integral of z dz is t * base + t^2 / 2.
        mz += base * area * sum(t) / 3 + integral(t, t) / 2
    return v, mx / v, my / v, mz / v


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--spacing", type=float, default=1.0)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--size", type=float, nargs=2, default=(200.0, 150.0))
    parser.add_argument("--cells", type=int, nargs=2, default=(40, 30))
    parser.add_argument("--base", type=float, default=80.0)
    args = parser.parse_args()
    width, depth = args.size
    nx, ny = args.cells
    z = heights(nx, ny, width, depth, args.seed)
    if min(min(row) for row in z) <= args.base:
        parser.error("the base must lie below the whole surface")
    tris = solid(nx, ny, width, depth, args.base, z)
    os.makedirs(args.dir, exist_ok=True)
    with open(os.path.join(args.dir, "tinforge.poi"), "w", newline="") as f:
        for tri in tris:
            f.write(" ".join(repr(float(c)) for corner in tri for c in corner) + "\r\n")
    with open(os.path.join(args.dir, "tinforge.pl"), "w", newline="") as f:
        f.write("%d -98 %r\r\n" % (len(tris), args.spacing))
    v, cx, cy, cz = exact(tris[:2 * nx * ny], args.base)
    print("%d triangles, grid spacing %g" % (len(tris), args.spacing))
    print("exact: %.10f %.10f %.10f %.10f" % (v, cx, cy, cz))


if __name__ == "__main__":
    main()
