#!/usr/bin/env python3
"""Draws the drawings a job left in an exchange directory as one picture.

Usage: tools/preview.py JOBDIR OUT.png [--size 1200x900]   (or OUT.svg for small drawings)

The drawings are read with ezdxf, which also shows that they are valid DXF:
as whole documents up to 8 MB in all; beyond that the drawings whose header
is that of the first and whose faces follow the worker's layout line by line
are parsed with numpy, and any other through ezdxf's tag reader (see
tools/preview_dxf.py). So a job of a million points (two million faces in 80
drawings) is drawn in well under a minute. The picture says how it was read.

- A triangulation (tinforge1.dxf, tinforge2.dxf, ...): faces filled by their
  mean elevation with a colour bar in drawing units and a light hillshade
  from the north-west; the edges when the faces are large enough to see them;
  the breaklines of tinforge.lin over them (boundary, holes, other lines).
  More than 150,000 faces are drawn as a raster sampled at pixel centres.
- A band drawing (tinforge.dxf): faces in their DXF colours (the standard
  256-colour table; colour 7 and BYBLOCK drawn black, as on a light sheet)
  and a legend of the fifteen bands with the levels of tinforge.pl.

When both kinds are there, the band drawing is drawn after a result code of
-10 (a job other than a triangulation ran last), the triangulation otherwise.
Exit status 0 when a picture was written, 1 when there is nothing to draw or
a drawing is not valid DXF, 2 for a wrong command line.
"""
import argparse
import os
import re
import sys
import textwrap
import time

import numpy as np

from preview_dxf import PreviewError, plural, read_drawings

FACES_FOR_VECTORS = 150_000  # beyond this the faces are drawn as a raster
FACES_FOR_SVG = 60_000
EDGE_PIXELS = 60  # edges drawn when a face covers this many pixels on average
BLACK_ACI = (0, 7)  # BYBLOCK and white/black, drawn black on the light sheet


def read_numbers(path):
    """Whitespace-separated numbers of a host text file, or None when it is
    missing or holds text."""
    try:
        with open(path) as f:
            return [float(word) for word in f.read().split()]
    except (OSError, ValueError):
        return None


def read_result_code(jobdir):
    numbers = read_numbers(os.path.join(jobdir, "tinforge.ret"))
    return int(numbers[0]) if numbers else None


def read_breaklines(jobdir):
    """Breakline segments (n, 2, 2) by role: boundary (line code 1), holes
    (codes 2 to K, K the number of distinct codes of the job) and others."""
    numbers = read_numbers(os.path.join(jobdir, "tinforge.lin"))
    if not numbers:
        return None
    params = read_numbers(os.path.join(jobdir, "tinforge.pl"))
    count = len(numbers) // 7
    if params and len(params) >= 2 and params[1] >= 0:
        count = min(count, int(params[1]))
    records = np.array(numbers[:count * 7]).reshape(-1, 7)
    codes = records[:, 0].astype(np.int64)
    classes = len({c for c in codes.tolist() if 0 <= c <= 255})
    segments = records[:, [1, 2, 4, 5]].reshape(-1, 2, 2)
    return {
        "boundary": segments[(codes == 1) & (classes >= 1)],
        "holes": segments[(codes >= 2) & (codes <= classes)],
        "other": segments[(codes < 1) | (codes > classes)],
    }


def numbered_drawings(jobdir):
    found = []
    for name in os.listdir(jobdir):
        match = re.fullmatch(r"tinforge([1-9][0-9]*)\.dxf", name)
        if match:
            found.append((int(match.group(1)), os.path.join(jobdir, name)))
    return [path for _, path in sorted(found)]


def choose_drawings(jobdir):
    """('triangulation', paths) or ('bands', [path])."""
    if not os.path.isdir(jobdir):
        raise PreviewError("%s is not a directory" % jobdir)
    numbered = numbered_drawings(jobdir)
    band = os.path.join(jobdir, "tinforge.dxf")
    has_band = os.path.isfile(band)
    code = read_result_code(jobdir)
    # -10 ends every job but a triangulation: then the band drawing is the newer.
    if has_band and (code == -10 or not numbered):
        return "bands", [band]
    if numbered:
        return "triangulation", numbered
    what = "no drawing"
    if os.path.isfile(os.path.join(jobdir, "tinforge.trm")):
        what = "only tinforge.trm, a drawing never published (a triangulation without triangles)"
    raise PreviewError("%s holds %s: a triangulation leaves tinforge1.dxf, tinforge2.dxf ..., "
                       "a band job tinforge.dxf (result code %s)"
                       % (jobdir, what, "none" if code is None else code))


# ---------------------------------------------------------------- drawing

def aci_rgb(colours):
    """RGB in 0..1 of DXF colour numbers, from the standard 256-colour table."""
    from ezdxf.colors import DXF_DEFAULT_COLORS
    table = np.array([((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in DXF_DEFAULT_COLORS], float) / 255
    table[list(BLACK_ACI)] = 0.0
    index = np.abs(np.asarray(colours)).astype(np.int64)  # a negative number is a layer switched off
    index[(index > 255)] = 7
    return table[index]


def hillshade(triangles):
    """Soft-light intensity per face, 0.5 for level ground: light from the
    north-west at 45 degrees, slopes scaled so that the steepest few percent
    of the faces reach the full range."""
    a, b, c = triangles[:, 0], triangles[:, 1], triangles[:, 2]
    normal = np.cross(b - a, c - a)
    normal *= np.where(normal[:, 2:3] < 0, -1.0, 1.0)
    length = np.linalg.norm(normal, axis=1)
    length[length == 0] = 1.0
    light = np.array([-0.5, 0.5, np.sqrt(0.5)])
    lit = normal @ light / length
    level = light[2]
    spread = np.percentile(np.abs(lit - level), 95) if len(lit) else 0.0
    gain = 0.35 / spread if spread > 1e-12 else 0.0
    return 0.5 + np.clip((lit - level) * gain, -0.4, 0.4)


def soft_light(rgb, intensity):
    i = intensity[:, None]
    return np.clip(2 * i * rgb + (1 - 2 * i) * rgb ** 2, 0, 1)


def rasterize(triangles, owner, x0, y0, step, width, height):
    """Index of the face under each pixel centre of a width by height grid
    whose lower left pixel centre is at (x0 + step / 2, y0 + step / 2); -1
    where no face is. Small faces are tested together, offset by offset within
    their pixel boxes; large ones one by one over their boxes."""
    ids = np.full(height * width, -1, np.int64)
    px = (triangles[:, :, 0] - x0) / step - 0.5
    py = (triangles[:, :, 1] - y0) / step - 0.5
    c0 = np.maximum(np.ceil(px.min(axis=1)), 0).astype(np.int64)
    c1 = np.minimum(np.floor(px.max(axis=1)), width - 1).astype(np.int64)
    r0 = np.maximum(np.ceil(py.min(axis=1)), 0).astype(np.int64)
    r1 = np.minimum(np.floor(py.max(axis=1)), height - 1).astype(np.int64)
    covers = (c1 >= c0) & (r1 >= r0)

    def paint(faces, cols, rows):
        ax, ay = px[faces, 0], py[faces, 0]
        bx, by = px[faces, 1], py[faces, 1]
        cx, cy = px[faces, 2], py[faces, 2]
        area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
        e0 = (bx - ax) * (rows - ay) - (by - ay) * (cols - ax)
        e1 = (cx - bx) * (rows - by) - (cy - by) * (cols - bx)
        e2 = (ax - cx) * (rows - cy) - (ay - cy) * (cols - cx)
        inside = np.where(area > 0, (e0 >= 0) & (e1 >= 0) & (e2 >= 0),
                          (e0 <= 0) & (e1 <= 0) & (e2 <= 0)) & (area != 0)
        ids[rows[inside] * width + cols[inside]] = owner[faces[inside]]

    w = c1 - c0 + 1
    h = r1 - r0 + 1
    small = covers & (w <= 8) & (h <= 8)
    for bw in (1, 2, 4, 8):
        for bh in (1, 2, 4, 8):
            group = np.flatnonzero(small & (w <= bw) & (w > bw // 2) & (h <= bh) & (h > bh // 2))
            for dc in range(bw):
                for dr in range(bh):
                    faces = group[(dc < w[group]) & (dr < h[group])]
                    paint(faces, c0[faces] + dc, r0[faces] + dr)
    for face in np.flatnonzero(covers & ~small):
        rows, cols = np.mgrid[r0[face]:r1[face] + 1, c0[face]:c1[face] + 1]
        paint(np.full(rows.size, face), cols.ravel(), rows.ravel())
    return ids.reshape(height, width)


def as_triangles(faces):
    """Triangles (m, 3, 3) of the faces and the face each comes from: a
    face whose fourth corner differs from its third is split along 1-3."""
    corners = faces.corners
    quad = np.flatnonzero(np.any(corners[:, 3] != corners[:, 2], axis=1)
                          & np.any(corners[:, 3] != corners[:, 0], axis=1))
    first = corners[:, :3]
    second = corners[quad][:, [0, 2, 3]]
    return (np.concatenate([first, second]),
            np.concatenate([np.arange(len(corners)), quad]))


class Canvas:
    """The figure: a title, the drawing's axes in a fixed box, room on the
    right for a colour bar or a legend, and a note at the bottom."""

    def __init__(self, size, right):
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        self.plt = plt
        self.width, self.height = size
        self.figure = plt.figure(figsize=(self.width / 100, self.height / 100), dpi=100)
        self.axes = self.figure.add_axes([0.08, 0.09, right - 0.08, 0.81])
        self.axes.set_aspect("equal", adjustable="box")
        self.axes.ticklabel_format(useOffset=False, style="plain")
        self.axes.tick_params(labelsize=8)
        self.axes.set_facecolor("white")

    def frame(self, x0, x1, y0, y1):
        pad = 0.02 * max(x1 - x0, y1 - y0, 1e-9)
        self.axes.set_xlim(x0 - pad, x1 + pad)
        self.axes.set_ylim(y0 - pad, y1 + pad)
        self.axes.apply_aspect()

    def pixels(self):
        """Width and height of the axes box in pixels, after the aspect is set."""
        box = self.axes.get_position()
        return int(round(box.width * self.width)), int(round(box.height * self.height))

    def draw_faces(self, faces, face_rgb, edges):
        """Faces in the given colours: polygons when there are few, otherwise
        a raster of the faces under the pixel centres. Returns how."""
        from matplotlib.collections import PolyCollection
        n = len(faces.corners)
        if n <= FACES_FOR_VECTORS:
            # Not antialiased: neighbouring faces meet without a seam of
            # background, and every pixel shows one face's exact colour.
            polygons = PolyCollection(faces.corners[:, :, :2], facecolors=face_rgb,
                                      edgecolors="none", antialiaseds=False, zorder=1)
            self.axes.add_collection(polygons)
            if edges:
                outline = PolyCollection(faces.corners[:, :, :2], facecolors="none",
                                         edgecolors=(0.15, 0.15, 0.15, 0.45), linewidths=0.3, zorder=2)
                self.axes.add_collection(outline)
            return "every face drawn" + (" with its edges" if edges else "")
        x0, x1 = self.axes.get_xlim()
        y0, y1 = self.axes.get_ylim()
        columns, rows = self.pixels()
        step = max((x1 - x0) / columns, (y1 - y0) / rows)
        triangles, owner = as_triangles(faces)
        ids = rasterize(triangles, owner, x0, y0, step, columns, rows)
        image = np.zeros((rows, columns, 4))
        hit = ids >= 0
        image[hit, :3] = face_rgb[ids[hit]]
        image[hit, 3] = 1.0
        self.axes.imshow(image, origin="lower", interpolation="nearest", zorder=1,
                         extent=(x0, x0 + columns * step, y0, y0 + rows * step))
        self.axes.set_xlim(x0, x1)
        self.axes.set_ylim(y0, y1)
        return "%s faces drawn as a %d x %d raster of the faces under the pixel centres" % (
            format(n, ","), columns, rows)

    def titles(self, title, note):
        self.figure.text(0.5, 0.965, title, ha="center", va="top", fontsize=12)
        note = textwrap.fill(note, width=int(self.width / 5.2))
        self.figure.text(0.01, 0.012, note, ha="left", va="bottom", fontsize=7.5, color="0.3")

    def save(self, path):
        self.figure.savefig(path, dpi=100)
        self.plt.close(self.figure)


def preview_triangulation(jobdir, paths, size):
    import matplotlib
    from matplotlib.colors import Normalize, LinearSegmentedColormap
    from matplotlib.collections import LineCollection
    faces, how = read_drawings(paths)
    if len(faces.corners) == 0:
        raise PreviewError("the drawings in %s hold no face" % jobdir)
    lines = read_breaklines(jobdir)
    canvas = Canvas(size, 0.84)
    xy = faces.corners[:, :3, :2].reshape(-1, 2)
    if lines:
        xy = np.concatenate([xy] + [lines[k].reshape(-1, 2) for k in ("boundary", "holes", "other")])
    canvas.frame(xy[:, 0].min(), xy[:, 0].max(), xy[:, 1].min(), xy[:, 1].max())

    terrain = matplotlib.colormaps["terrain"]
    cmap = LinearSegmentedColormap.from_list("land", terrain(np.linspace(0.25, 0.9, 256)))
    z = faces.corners[:, :3, 2].mean(axis=1)
    low, high = float(z.min()), float(z.max())
    if high - low < 1e-9:
        low, high = low - 0.5, high + 0.5
    norm = Normalize(low, high)
    rgb = soft_light(cmap(norm(z))[:, :3], hillshade(faces.corners[:, :3]))
    columns, rows = canvas.pixels()
    edges = len(z) * EDGE_PIXELS <= columns * rows
    drawn = canvas.draw_faces(faces, rgb, edges)

    if lines:
        styles = [("boundary", "boundary", "black", 1.6), ("holes", "holes", "#1f3fd0", 1.6),
                  ("other", "other breaklines", "#d62728", 1.0)]
        for key, label, colour, width in styles:
            if len(lines[key]):
                canvas.axes.add_collection(LineCollection(
                    lines[key], colors=colour, linewidths=width, zorder=3,
                    label="%s (%s)" % (label, plural(len(lines[key]), "segment"))))
        if any(len(lines[k]) for k in ("boundary", "holes", "other")):
            canvas.axes.legend(loc="upper right", fontsize=8, framealpha=0.85)

    bar = canvas.figure.add_axes([0.87, 0.15, 0.018, 0.69])
    canvas.figure.colorbar(matplotlib.cm.ScalarMappable(norm, cmap), cax=bar)
    bar.set_ylabel("mean elevation of a face (drawing units)", fontsize=8)
    bar.tick_params(labelsize=8)
    code = read_result_code(jobdir)
    names = os.path.basename(paths[0]) + ("" if len(paths) == 1 else " ... " + os.path.basename(paths[-1]))
    canvas.titles(
        "Triangulation: %s in %s (%s), result code %s" % (
            plural(len(z), "triangle"), plural(len(paths), "file"), names,
            "none" if code is None else code),
        "%s: %s; %s. Hillshade from the north-west." % (jobdir, how, drawn)
        + other_entities(faces))
    return canvas


def other_entities(faces):
    return "" if faces.others == 0 else " %s of other types not drawn." % plural(faces.others, "entity")


def band_scale(jobdir):
    """(base, top, fifteen colours) of a band job's parameter file, or None."""
    numbers = read_numbers(os.path.join(jobdir, "tinforge.pl"))
    if not numbers or len(numbers) < 4 or numbers[1] != -97:
        return None
    colours = [int(v) for v in numbers[4:19]]
    colours += list(range(len(colours), 15))  # the table the worker starts from
    return numbers[2], numbers[3], colours


def band_legend(jobdir, faces):
    """Legend rows (colour, text), highest band first, and a caption."""
    scale = band_scale(jobdir)
    if scale is None:
        rows = []
        for colour in sorted(set(faces.colours.tolist())):
            z = faces.corners[faces.colours == colour][:, :, 2]
            rows.append((colour, "%s: z %s to %s" % (colour, level_text(z.min()), level_text(z.max()))))
        rows.sort(key=lambda row: -faces.corners[faces.colours == row[0]][:, :, 2].mean())
        return rows, "colours found (no band parameter file)"
    base, top, colours = scale
    interval = (top - base) / 15
    levels = [base + (k + 1) * interval for k in range(15)]
    digits = max(0, min(6, 2 - int(np.floor(np.log10(abs(interval))))) if interval else 2)
    text = lambda v: "%.*f" % (digits, v)
    rows = []
    for band in range(14, -1, -1):
        colour = colours[14 - band]
        if band == 14:
            span = "above %s" % text(levels[13])
        elif band == 0:
            span = "below %s" % text(levels[0])
        else:
            span = "%s to %s" % (text(levels[band - 1]), text(levels[band]))
        rows.append((colour, "%s  (colour %d)" % (span, colour)))
    return rows, "bands, base %s, top %s" % (text(base), text(top))


def level_text(value):
    return "%.2f" % value


def preview_bands(jobdir, path, size):
    from matplotlib.patches import Patch
    faces, how = read_drawings([path])
    if len(faces.corners) == 0:
        raise PreviewError("%s holds no face" % path)
    canvas = Canvas(size, 0.70)
    xy = faces.corners[:, :, :2].reshape(-1, 2)
    canvas.frame(xy[:, 0].min(), xy[:, 0].max(), xy[:, 1].min(), xy[:, 1].max())
    drawn = canvas.draw_faces(faces, aci_rgb(faces.colours), False)
    rows, caption = band_legend(jobdir, faces)
    handles = [Patch(facecolor=aci_rgb([colour])[0], edgecolor="0.4", linewidth=0.5, label=label)
               for colour, label in rows]
    canvas.figure.legend(handles=handles, loc="center left", bbox_to_anchor=(0.72, 0.5),
                         fontsize=8, title=caption, title_fontsize=8, frameon=False)
    code = read_result_code(jobdir)
    canvas.titles("Band drawing %s: %s, result code %s" % (
                      os.path.basename(path), plural(len(faces.corners), "face"),
                      "none" if code is None else code),
                  "%s: %s; %s. Colours from the standard DXF table; 7 and BYBLOCK drawn black."
                  % (jobdir, how, drawn) + other_entities(faces))
    return canvas


def render(jobdir, out, size=(1200, 900)):
    """Draws the job's drawings into out; returns the canvas (its figure is
    closed) so that a caller can map drawing coordinates to pixels."""
    kind, paths = choose_drawings(jobdir)
    if kind == "triangulation":
        canvas = preview_triangulation(jobdir, paths, size)
    else:
        canvas = preview_bands(jobdir, paths[0], size)
    if out.lower().endswith(".svg") and faces_drawn(canvas) > FACES_FOR_SVG:
        canvas.plt.close(canvas.figure)
        raise PreviewError("%s faces are too many for an SVG picture (at most %s): write a .png"
                           % (format(faces_drawn(canvas), ","), format(FACES_FOR_SVG, ",")))
    canvas.save(out)
    return canvas


def faces_drawn(canvas):
    from matplotlib.collections import PolyCollection
    polygons = [c for c in canvas.axes.collections if isinstance(c, PolyCollection)]
    return len(polygons[0].get_paths()) if polygons else FACES_FOR_VECTORS + 1


def parse_size(text):
    match = re.fullmatch(r"(\d+)x(\d+)", text)
    if not match or not (200 <= int(match.group(1)) <= 8000 and 200 <= int(match.group(2)) <= 8000):
        raise argparse.ArgumentTypeError("WIDTHxHEIGHT in pixels, 200 to 8000 each")
    return int(match.group(1)), int(match.group(2))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="\n".join(__doc__.splitlines()[1:]))
    parser.add_argument("jobdir")
    parser.add_argument("out", help="picture to write: .png, or .svg for small drawings")
    parser.add_argument("--size", type=parse_size, default=(1200, 900), metavar="WIDTHxHEIGHT",
                        help="picture size in pixels (default 1200x900)")
    args = parser.parse_args()
    if not args.out.lower().endswith((".png", ".svg")):
        parser.error("the picture must be a .png or an .svg file")
    started = time.monotonic()
    try:
        render(args.jobdir, args.out, args.size)
    except PreviewError as error:
        print("preview: %s" % error, file=sys.stderr)
        return 1
    print("%s (%.1f s)" % (args.out, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
