#!/usr/bin/env python3
"""The 3DFACE entities of the drawings a job left, read with ezdxf for
tools/preview.py: corners and DXF colours as numpy arrays, and a sentence
saying how each drawing was read.

While the drawings read so far stay under DOCUMENT_BYTES each is loaded as a
whole ezdxf document, which shows that it is valid DXF. A triangulation's
later drawings whose header is byte for byte that of the first (which ezdxf
loads) are checked line by line against the worker's face layout and parsed
with numpy, at about twice the speed of ezdxf's tag reader, which reads
everything else (a large band drawing, a drawing in another layout). Several
drawings are read at once, one process a core.
"""
import concurrent.futures
import gc
import io
import os
from operator import attrgetter

import numpy as np

DOCUMENT_BYTES = 8_000_000  # read as whole documents up to this many bytes in all


class PreviewError(Exception):
    """Nothing that can be drawn; the message says why."""


class Faces:
    """3DFACE entities: corners (n, 4, 3) and DXF colour numbers (n,), with
    BYLAYER resolved through the drawing's layer table."""

    def __init__(self, corners, colours, others=0):
        self.corners = corners
        self.colours = colours
        self.others = others  # entities of other types, not drawn

    @staticmethod
    def join(parts):
        return Faces(np.concatenate([p.corners for p in parts]) if parts else np.zeros((0, 4, 3)),
                     np.concatenate([p.colours for p in parts]) if parts else np.zeros(0, np.int32),
                     sum(p.others for p in parts))


def read_document(path):
    """The faces of a drawing loaded as a whole ezdxf document."""
    import ezdxf
    doc = ezdxf.readfile(path)
    layer_colours = {layer.dxf.name: layer.dxf.color for layer in doc.layers}
    corners, colours, others = [], [], 0
    for entity in doc.modelspace():
        if entity.dxftype() != "3DFACE":
            others += 1
            continue
        corners.append([entity.dxf.vtx0, entity.dxf.vtx1, entity.dxf.vtx2, entity.dxf.vtx3])
        colour = entity.dxf.color
        colours.append(layer_colours.get(entity.dxf.layer, 7) if colour == 256 else colour)
    return Faces(np.array(corners, dtype=float).reshape(-1, 4, 3), np.array(colours, np.int32), others)


def layer_table(tags):
    """Layer name -> colour of the LAYER entries among the tags."""
    colours, name, in_layer = {}, None, False
    for code, value in tags:
        if code == 0:
            in_layer, name = value == "LAYER", None
        elif in_layer and code == 2:
            name = value
        elif in_layer and code == 62 and name is not None:
            colours[name] = int(value)
    return colours


def stream_faces(path):
    """The faces of a drawing read through ezdxf's tag reader and assembled
    with numpy: the sections must be there in order, every 3DFACE needs its
    first three corners."""
    from ezdxf.lldxf.const import DXFStructureError
    from ezdxf.lldxf.tagger import ascii_tags_loader
    with open(path, "rt", encoding="cp1252") as stream:
        tags = list(ascii_tags_loader(stream))
    if len(tags) < 4 or tags[-1] != (0, "EOF"):
        raise DXFStructureError("no EOF at the end")
    codes = np.fromiter(map(attrgetter("code"), tags), dtype=np.int32, count=len(tags))
    values = np.array(list(map(attrgetter("value"), tags)), dtype=object)
    zeros = np.flatnonzero(codes == 0)
    starts = zeros[values[zeros] == "SECTION"]
    names = {values[s + 1]: s for s in starts if s + 1 < len(codes) and codes[s + 1] == 2}
    if "ENTITIES" not in names:
        raise DXFStructureError("no ENTITIES section")
    begin = names["ENTITIES"] + 2
    ends = zeros[(values[zeros] == "ENDSEC") & (zeros >= begin)]
    if len(ends) == 0:
        raise DXFStructureError("ENTITIES section without ENDSEC")
    end = ends[0]

    layer_colours = layer_table(tags[names["TABLES"]:begin] if "TABLES" in names else [])

    heads = zeros[(zeros >= begin) & (zeros < end)]
    kinds = values[heads]
    is_face = kinds == "3DFACE"
    count = len(heads)
    # Every tag of the section belongs to the entity whose head precedes it.
    positions = np.arange(begin, end)
    owner = np.searchsorted(heads, positions, side="right") - 1
    section_codes = codes[begin:end]
    inside = owner >= 0
    corners = np.full((count, 4, 3), np.nan)
    coordinate = inside & (section_codes >= 10) & (section_codes <= 33) & (section_codes % 10 <= 3)
    c = section_codes[coordinate]
    corners[owner[coordinate], c % 10, c // 10 - 1] = values[begin:end][coordinate].astype(float)
    colours = np.full(count, 256, np.int32)
    has_colour = inside & (section_codes == 62)
    colours[owner[has_colour]] = values[begin:end][has_colour].astype(int)
    layers = np.full(count, "0", dtype=object)
    has_layer = inside & (section_codes == 8)
    layers[owner[has_layer]] = values[begin:end][has_layer]

    corners, colours, layers = corners[is_face], colours[is_face], layers[is_face]
    if np.isnan(corners[:, :3]).any():
        raise DXFStructureError("a 3DFACE without its first three corners")
    missing = np.isnan(corners[:, 3]).any(axis=1)
    corners[missing, 3] = corners[missing, 2]  # a triangle may leave out its fourth corner
    bylayer = colours == 256
    colours[bylayer] = [layer_colours.get(name, 7) for name in layers[bylayer]]
    return Faces(corners, colours, int(count - is_face.sum()))


# The plain face as the worker writes it: 28 lines, group codes and values
# alternating, the fourth corner repeating the first.
FACE_CODES = [b"0", b"8", b"10", b"20", b"30", b"11", b"21", b"31", b"12", b"22", b"32",
              b"13", b"23", b"33"]
EPILOGUE = b"0\r\nENDSEC\r\n0\r\nEOF"


def prologue_of(path):
    """The bytes of a drawing up to the start of its entities, or None."""
    with open(path, "rb") as f:
        head = f.read(4096)
    at = head.find(b"\r\nENTITIES\r\n")
    return None if at < 0 else head[:at + 12]


def prologue_layers(prologue):
    from ezdxf.lldxf.tagger import ascii_tags_loader
    return layer_table(ascii_tags_loader(io.StringIO(prologue.decode("cp1252").replace("\r\n", "\n"))))


def parse_face_layout(path, prologue, layer_colours):
    """The faces of a drawing whose text is, line for line, the header that
    ezdxf read in another drawing of this job followed by plain faces in the
    layout above; None when any line differs, so that ezdxf reads it instead."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(prologue) or not data.endswith(EPILOGUE):
        return None
    lines = data[len(prologue):len(data) - len(EPILOGUE)].split(b"\r\n")
    if lines.pop() != b"" or len(lines) % 28:
        return None
    text = np.array(lines, dtype="S").reshape(-1, 28)
    if not (text[:, 0::2] == np.array(FACE_CODES)).all() or not (text[:, 1] == b"3DFACE").all():
        return None
    layers = set(text[:, 3].tolist())
    if not all(layer.decode("cp1252") in layer_colours for layer in layers):
        return None
    try:
        corners = text[:, 5::2].astype(float).reshape(-1, 4, 3)
    except ValueError:
        return None
    colours = np.empty(len(corners), np.int32)
    for layer in layers:
        colours[text[:, 3] == layer] = layer_colours[layer.decode("cp1252")]
    return Faces(corners, colours)


def read_one(job):
    """(faces, how) of one drawing; job is (path, how asked, prologue)."""
    path, how, prologue = job
    # Hundreds of thousands of tags, none of them in a cycle: the collector
    # would only walk them again and again (it doubles the reading time).
    gc.disable()
    try:
        if how == "layout":
            faces = parse_face_layout(path, prologue, prologue_layers(prologue))
            if faces is not None:
                return faces, how
            how = "tags"
        return (read_document(path) if how == "document" else stream_faces(path)), how
    except Exception as error:  # ezdxf's structure errors, bad numbers, unreadable files
        raise PreviewError("%s is not a drawing that can be read: %s" % (path, error)) from None
    finally:
        gc.enable()


def read_drawings(paths):
    """Faces of every drawing, in order, and a sentence saying how they
    were read: as documents, by layout or through the tag reader."""
    jobs, total = [], 0
    layout = prologue_of(paths[0]) if os.path.getsize(paths[0]) <= DOCUMENT_BYTES else None
    for path in paths:
        total += os.path.getsize(path)
        if total <= DOCUMENT_BYTES or path == paths[0]:
            jobs.append((path, "document" if total <= DOCUMENT_BYTES else "tags", None))
        else:
            jobs.append((path, "layout" if layout else "tags", layout))
    if len(jobs) > 1:
        workers = max(1, min(len(jobs), os.cpu_count() or 1))
        with concurrent.futures.ProcessPoolExecutor(workers) as pool:
            results = list(pool.map(read_one, jobs))
    else:
        results = [read_one(job) for job in jobs]
    counts = {how: sum(1 for _, h in results if h == how) for how in ("document", "tags", "layout")}
    said = []
    if counts["document"]:
        said.append("%s as %s" % (plural(counts["document"], "drawing"),
                                  "a document" if counts["document"] == 1 else "documents"))
    if counts["tags"]:
        said.append("%s through its tag reader" % plural(counts["tags"], "drawing"))
    how = "read with ezdxf: " + ", ".join(said)
    if counts["layout"]:
        how += "; %s with that header, checked line by line as plain faces and parsed with numpy" \
               % plural(counts["layout"], "other")
    return Faces.join([faces for faces, _ in results]), how


def plural(count, word):
    return "%s %s%s" % (format(count, ","), word, "" if count == 1 else "s")
