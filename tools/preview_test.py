#!/usr/bin/env python3
"""Tests of tools/preview.py and its reader tools/preview_dxf.py on jobs that
the built worker runs (TINFORGE_EXE): a small triangulation, one inside a
boundary around a pond, a band drawing, the ways of reading a drawing, the
raster of many faces, and what it refuses. Pixels are looked up through the
picture's own axes, in drawing coordinates."""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from matplotlib import image

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import preview  # noqa: E402
import preview_dxf  # noqa: E402

WORKER = os.environ.get("TINFORGE_EXE", os.path.join(TOOLS, "..", "build", "release", "tinforge"))
X0, Y0 = 512000.0, 5403000.0  # the boundary job's origin


def run_worker(jobdir):
    subprocess.run([WORKER, jobdir], check=False, stdout=subprocess.DEVNULL)


def run_preview(*args):
    return subprocess.run([sys.executable, os.path.join(TOOLS, "preview.py")] + list(args),
                          capture_output=True, text=True)


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def standard_rgb(colour):
    """The colour of the standard table, colour 7 drawn black as on paper."""
    from ezdxf.colors import DXF_DEFAULT_COLORS
    value = 0 if colour == 7 else DXF_DEFAULT_COLORS[colour]
    return (value >> 16) & 255, (value >> 8) & 255, value & 255


class Picture:
    """A written picture and the axes it was drawn with."""

    def __init__(self, jobdir, out, size=(1200, 900)):
        self.canvas = preview.render(jobdir, out, size)
        self.pixels = np.round(image.imread(out)[:, :, :3] * 255).astype(int)

    def at(self, x, y):
        """RGB of the pixel under drawing point (x, y)."""
        px, py = self.canvas.axes.transData.transform((x, y))
        return tuple(self.pixels[int(self.pixels.shape[0] - py), int(px)])


def is_white(rgb):
    return min(rgb) >= 250


class PreviewTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="preview-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def job(self, name):
        path = os.path.join(self.dir, name)
        os.makedirs(path)
        return path

    def hill_job(self, name="tin", nx=16, ny=12):
        """A jittered grid over a hill: low in the south-west, high in the middle."""
        jobdir = self.job(name)
        rng = random.Random(5)
        points = []
        for j in range(ny):
            for i in range(nx):
                x, y = i * 10 + rng.uniform(-2, 2), j * 10 + rng.uniform(-2, 2)
                z = 100 + 30 * math.exp(-((x - 80) ** 2 + (y - 55) ** 2) / 900) + 0.05 * x
                points.append("%.3f %.3f %.3f" % (x, y, z))
        write(os.path.join(jobdir, "tinforge.pl"), "%d 0\r\n" % len(points))
        write(os.path.join(jobdir, "tinforge.poi"), "\r\n".join(points) + "\r\n")
        run_worker(jobdir)
        return jobdir

    def test_triangulation_picture(self):
        jobdir = self.hill_job()
        for size in [(1200, 900), (640, 480)]:
            out = os.path.join(self.dir, "tin-%d.png" % size[0])
            result = run_preview(jobdir, out, "--size", "%dx%d" % size)
            self.assertEqual(result.returncode, 0, result.stderr)
            pixels = image.imread(out)
            self.assertEqual(pixels.shape[:2], (size[1], size[0]))
            # filled faces and a colour bar make for many colours, not a blank sheet
            colours = np.unique(np.round(pixels[:, :, :3] * 255).reshape(-1, 3), axis=0)
            self.assertGreater(len(colours), 200)
        picture = Picture(jobdir, os.path.join(self.dir, "tin.png"))
        left = picture.canvas.axes.get_xlim()[0] + 1.5  # in the margin, left of every point
        top, low, outside = picture.at(80, 55), picture.at(3, 3), picture.at(left, 55)
        self.assertFalse(is_white(top))
        self.assertFalse(is_white(low))
        self.assertGreater(sum(abs(a - b) for a, b in zip(top, low)), 60, "hill and foot alike")
        self.assertTrue(is_white(outside))

    def test_boundary_and_pond(self):
        jobdir = self.job("boundary")
        subprocess.run([sys.executable, os.path.join(TOOLS, "boundary_job.py"), jobdir,
                        "--count", "3000"], check=True)
        run_worker(jobdir)
        picture = Picture(jobdir, os.path.join(self.dir, "boundary.png"))
        self.assertTrue(is_white(picture.at(X0 + 450, Y0 + 380)), "faces inside the pond")
        self.assertFalse(is_white(picture.at(X0 + 700, Y0 + 400)), "no faces inside the boundary")
        records = np.loadtxt(os.path.join(jobdir, "tinforge.lin")).reshape(-1, 7)
        boundary = records[records[:, 0] == 1]
        corner = (boundary[:, 1].min() + 3, boundary[:, 2].min() + 3)  # of its box, not of it
        self.assertTrue(is_white(picture.at(*corner)), "faces outside the boundary")
        for code, dark_channel in [(1, None), (2, 2)]:  # the boundary black, the pond's ring blue
            line = records[records[:, 0] == code][0]
            rgb = picture.at((line[1] + line[4]) / 2, (line[2] + line[5]) / 2)
            if dark_channel is None:
                self.assertLess(max(rgb), 90, "boundary not drawn: %s" % (rgb,))
            else:
                self.assertGreater(rgb[2], rgb[0] + 60, "hole not drawn in blue: %s" % (rgb,))

    def test_band_colours(self):
        jobdir = self.job("bands")
        # Base 0, top 15: band b lies between b and b + 1 and takes colour entry 14 - b.
        colours = [7, 1, 2, 3, 4, 5, 142, 30, 92, 6, 11, 40, 122, 50, 152]
        triangles = [
            "0 0 0.5 40 0 0.5 0 40 0.5",  # band 0, entry 14
            "100 0 14.5 140 0 14.5 100 40 14.5",  # band 14, entry 0: colour 7, drawn black
            # a slope from 0 at x = 0 to 15 at x = 150 in y 60..120, cut into every band
            "0 60 0 150 60 15 150 120 15",
            "0 60 0 150 120 15 0 120 0",
        ]
        write(os.path.join(jobdir, "tinforge.pl"),
              "%d -97 0 15 %s\r\n" % (len(triangles), " ".join(map(str, colours))))
        write(os.path.join(jobdir, "tinforge.poi"), "\r\n".join(triangles) + "\r\n")
        run_worker(jobdir)
        picture = Picture(jobdir, os.path.join(self.dir, "bands.png"))
        expected = [((13, 13), standard_rgb(152)), ((113, 13), (0, 0, 0))]
        # on the slope, points in the middle of band b, clear of every level
        expected += [((10 * b + 5, 90 + (b % 3) * 8), standard_rgb(colours[14 - b])) for b in range(15)]
        for (x, y), rgb in expected:
            self.assertEqual(picture.at(x, y), rgb, "at (%g, %g)" % (x, y))
        self.assertTrue(is_white(picture.at(70, 30)))

    def test_readers_agree(self):
        jobdir = self.hill_job()
        drawing = os.path.join(jobdir, "tinforge1.dxf")
        document = preview_dxf.read_document(drawing)
        prologue = preview_dxf.prologue_of(drawing)
        layers = preview_dxf.prologue_layers(prologue)
        self.assertEqual(layers, {"0": 7, "triang": 7})
        for faces in (preview_dxf.stream_faces(drawing), preview_dxf.parse_face_layout(drawing, prologue, layers)):
            np.testing.assert_array_equal(faces.corners, document.corners)
            np.testing.assert_array_equal(faces.colours, document.colours)
        with open(drawing, "rb") as f:
            text = f.read()
        altered = {
            "line feeds only": text.replace(b"\r\n", b"\n"),
            "a group code out of place": text.replace(b"\r\n21\r\n", b"\r\n22\r\n", 1),
            "a number that is text": text.replace(b"\r\n30\r\n", b"\r\n30\r\nabc\r\n30\r\n", 1),
            "another header": text.replace(b"AC1009", b"AC1015", 1),
        }
        for name, data in altered.items():
            path = os.path.join(self.dir, "altered.dxf")
            with open(path, "wb") as f:
                f.write(data)
            self.assertIsNone(preview_dxf.parse_face_layout(path, prologue, layers), name)

    def test_raster_covers_every_pixel_centre_once(self):
        # A 20 x 10 rectangle cut into vertical strips of every width, from
        # several pixels to slivers: every other strip one four-cornered face
        # (as in a band drawing), the others two triangles whose fourth corner
        # repeats the first. Every pixel centre inside the rectangle must get a
        # face that holds it, none outside.
        rng = np.random.default_rng(3)
        cuts = np.sort(np.concatenate([[0, 20], rng.uniform(0.5, 19.5, 400)]))
        corners = []
        for k, (a, b) in enumerate(zip(cuts[:-1], cuts[1:])):
            if k % 2:
                corners.append([[a, 0, 0], [b, 0, 0], [b, 10, 0], [a, 10, 0]])
            else:
                corners.append([[a, 0, 0], [b, 0, 0], [b, 10, 0], [a, 0, 0]])
                corners.append([[a, 0, 0], [b, 10, 0], [a, 10, 0], [a, 0, 0]])
        corners = np.array(corners, float)
        triangles, owner = preview.as_triangles(preview_dxf.Faces(corners, np.zeros(len(corners), np.int32)))
        for step in (0.05, 0.5, 2.5):
            width, height = int(30 / step), int(15 / step)
            ids = preview.rasterize(triangles, owner, -5.0, -2.5, step, width, height)
            cx = -5.0 + (np.arange(width) + 0.5) * step
            cy = -2.5 + (np.arange(height) + 0.5) * step
            inside = (cx[None, :] > 0) & (cx[None, :] < 20) & (cy[:, None] > 0) & (cy[:, None] < 10)
            self.assertTrue((ids[inside] >= 0).all(), "a gap at step %g" % step)
            self.assertTrue((ids[~inside] < 0).all(), "a face outside at step %g" % step)
            rows, cols = np.nonzero(inside)
            face = corners[ids[rows, cols]]
            self.assertTrue((face[:, :, 0].min(axis=1) <= cx[cols]).all(), "wrong face at step %g" % step)
            self.assertTrue((face[:, :, 0].max(axis=1) >= cx[cols]).all(), "wrong face at step %g" % step)

    def test_which_drawing_when_both_kinds_are_there(self):
        cases = [("-10", "bands"), ("250", "triangulation"), ("-28", "triangulation"),
                 (None, "triangulation")]
        for code, kind in cases:
            jobdir = self.job("both%s" % code)
            for name in ("tinforge1.dxf", "tinforge2.dxf", "tinforge.dxf"):
                write(os.path.join(jobdir, name), "")
            if code is not None:
                write(os.path.join(jobdir, "tinforge.ret"), code)
            self.assertEqual(preview.choose_drawings(jobdir)[0], kind, "result code %s" % code)

    def test_refusals(self):
        empty = self.job("empty")
        broken = self.job("broken")
        write(os.path.join(broken, "tinforge1.dxf"), "0\r\nSECTION\r\nnot a group code\r\n")
        unpublished = self.job("unpublished")
        write(os.path.join(unpublished, "tinforge.trm"), "")
        write(os.path.join(unpublished, "tinforge.ret"), "0")
        svg = self.hill_job("svg")
        cases = [
            ([empty, "x.png"], 1, "no drawing"),
            ([os.path.join(self.dir, "missing"), "x.png"], 1, "not a directory"),
            ([broken, "x.png"], 1, "not a drawing that can be read"),
            ([unpublished, "x.png"], 1, "never published"),
            ([svg, "x.pdf"], 2, ".png or an .svg"),
            ([svg, "x.png", "--size", "10x10"], 2, "WIDTHxHEIGHT"),
        ]
        for args, status, message in cases:
            args[1] = os.path.join(self.dir, args[1])
            result = run_preview(*args)
            self.assertEqual(result.returncode, status, result.stderr)
            self.assertIn(message, result.stderr)
            self.assertFalse(os.path.exists(args[1]))
        out = os.path.join(self.dir, "small.svg")
        self.assertEqual(run_preview(svg, out).returncode, 0)
        with open(out) as f:
            self.assertIn("<svg", f.read(1000))


if __name__ == "__main__":
    unittest.main()
