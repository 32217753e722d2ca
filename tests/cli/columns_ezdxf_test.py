#!/usr/bin/env python3
"""The drawing's words in the CSV, against ezdxf, an independent DXF library.

1. A drawing generated with ezdxf (layers, handles, nested blocks with
   entities on layer 0, MINSERT cells, paper space, lightweight and old-style
   polylines, splines) converted in every reading with every column: each
   polyline's layer (layer 0 in a block taking the placing reference's,
   through every level), handle, entity, closed flag, block path and space,
   the polyline and vertex numbers, against ezdxf's.
2. The layer filter and the space filter: a table of patterns, the kept
   polylines against the same rule applied to ezdxf's layers.
3. --list-layers against ezdxf's LAYER table and entities.
4. The real drawings: the layers and handles of their polylines against
   ezdxf's, and the classic reading's words equal to the reading as it comes.

Usage: columns_ezdxf_test.py CONVERTER CORPUS_DIR
Exits with 77 (skipped) when ezdxf is not installed.
"""

import csv
import io
import os
import re
import subprocess
import sys
import tempfile

try:
    import ezdxf
    from ezdxf.math import Matrix44
except ImportError:
    print("skipped: the Python module ezdxf (Debian python3-ezdxf) is not installed")
    sys.exit(77)

WORDS = "layer,handle,entity,polyline,vertex,closed,block,space,x,y,z"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL", message)


def run(converter, path, options, folder):
    base = os.path.join(folder, "out")
    result = subprocess.run([converter, "--line-ends=any", "--decimal-separator=.", *options,
                             "-o", base, path],
                            capture_output=True)
    return result, base + ".csv"


def convert(converter, path, options, folder):
    """The polylines of the CSV: per polyline its words and its rows' vertex
    numbers, as (layer, handle, entity, polyline, closed, block, space),
    [vertex...]."""
    result, out = run(converter, path, ["--columns=" + WORDS, *options], folder)
    if result.returncode != 0:
        fail(f"{path} {options}: the converter failed: {result.stderr!r}")
        return None
    with open(out, "rb") as data:
        text = data.read().decode("utf-8")  # the names decoded in the drawing's code page
    rows = list(csv.reader(io.StringIO(text, newline="")))
    assert rows[0] == ["Layer", "Handle", "Entity", "Polyline", "Vertex", "Closed", "Block",
                       "Space", "X", "Y", "Z"], rows[0]
    polylines = []
    current = None
    for row in rows[1:]:
        if all(field == "" for field in row):
            current = None
            continue
        layer, handle, entity, number, vertex, closed, block, space = row[:8]
        words = (layer, handle, entity, int(number), int(closed), block, space)
        if current is None or current[0] != words:
            current = (words, [])
            polylines.append(current)
        current[1].append(int(vertex))
    return polylines


def check_numbers(where, polylines):
    """Polylines numbered from 1 as written; vertices from 1, a closed one's
    last row 1 again."""
    for index, ((_, _, _, number, closed, _, _), vertices) in enumerate(polylines):
        if number != index + 1:
            fail(f"{where}: polyline {index + 1} numbered {number}")
        body = vertices[:-1] if closed else vertices
        if body != list(range(1, len(body) + 1)) or (closed and vertices[-1] != 1):
            fail(f"{where}: polyline {number} has vertex numbers {vertices}")


# ---- 1. the words of a generated drawing --------------------------------------

def words_drawing(path):
    doc = ezdxf.new("R2000")
    for name in ("WALLS", "Roads", "frame", "Contour 10", "inner", "empty"):
        doc.layers.add(name)
    leaf = doc.blocks.new("Leaf")
    leaf.add_lwpolyline([(0, 0), (3, 0), (3, 2)], close=True)  # layer 0
    leaf.add_lwpolyline([(1, 1), (2, 2)], dxfattribs={"layer": "inner"})
    mid = doc.blocks.new("Mid")
    mid.add_blockref("Leaf", (5, 5), dxfattribs={"layer": "0"})
    mid.add_blockref("Leaf", (1, 1), dxfattribs={"layer": "Roads"})
    mid.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)], close=True)  # layer 0
    msp = doc.modelspace()
    msp.add_lwpolyline([(7, 8), (9, 10)], dxfattribs={"layer": "WALLS"})
    msp.add_blockref("Mid", (100, 200), dxfattribs={"layer": "WALLS"})
    msp.add_blockref("Leaf", (0, 0), dxfattribs={
        "layer": "Contour 10", "column_count": 2, "row_count": 1, "column_spacing": 4})
    msp.add_polyline2d([(1, 2), (3, 4), (5, 5)], dxfattribs={"layer": "Roads"})
    msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)], dxfattribs={"layer": "Contour 10"})
    msp.add_blockref("Mid", (0, 0))  # on layer 0 itself
    paper = doc.layouts.get("Layout1")
    paper.add_lwpolyline([(0, 0), (297, 0), (297, 210), (0, 210)], close=True,
                         dxfattribs={"layer": "frame"})
    paper.add_blockref("Leaf", (10, 10), dxfattribs={"layer": "frame"})
    doc.saveas(path)
    return doc


def kind_of(entity):
    return {"LWPOLYLINE": "LWPOLYLINE", "POLYLINE": "POLYLINE", "SPLINE": "SPLINE"}.get(
        entity.dxftype())


def expected_words(doc, blocks=True, lightweight=True, splines=True):
    """(layer, handle, entity, closed, block path, space) per polyline as a
    CAD program draws it, in file order."""
    out = []

    def visit(entity, layer_of_zero, path, paper):
        layer = entity.dxf.layer
        if layer == "0" and layer_of_zero is not None:
            layer = layer_of_zero
        if entity.dxftype() == "INSERT":
            if not blocks:
                return
            block = doc.blocks.get(entity.dxf.name)
            inner = path + [entity.dxf.name]
            for _ in range(entity.mcount):
                for child in block:
                    visit(child, layer, inner, paper)
            return
        kind = kind_of(entity)
        if kind is None or (kind == "LWPOLYLINE" and not lightweight) or (
                kind == "SPLINE" and not splines):
            return
        closed = int(entity.closed) if kind == "LWPOLYLINE" else int(
            entity.is_closed) if kind == "POLYLINE" else int(entity.closed)
        out.append((layer, entity.dxf.handle, kind, closed, "/".join(path),
                    "paper" if paper else "model"))

    layouts = {doc.modelspace().layout_key: False,
               doc.layouts.active_layout().layout_key: True}
    for entity in doc.entitydb.values():
        owner = entity.dxf.get("owner") if entity.is_alive else None
        if owner in layouts and entity.dxf.is_supported("layer"):
            visit(entity, None, [], layouts[owner])
    return out


def compare(where, got, expected):
    if got is None:
        return False
    words = [(w[0], w[1], w[2], w[4], w[5], w[6]) for w, _ in got]
    if words != expected:
        fail(f"{where}:\n  got      {words}\n  expected {expected}")
        return False
    check_numbers(where, got)
    return True


READINGS = [  # (options, blocks, lightweight, splines)
    ([], False, False, False),
    (["--lwpolyline"], False, True, False),
    (["--lwpolyline", "--world"], False, True, False),
    (["--lwpolyline", "--arcs=0.5"], False, True, False),
    (["--lwpolyline", "--splines=0.01"], False, True, True),
    (["--blocks"], True, False, False),
    (["--blocks", "--lwpolyline", "--world", "--splines=0.01"], True, True, True),
]


def test_words(converter, folder):
    path = os.path.join(folder, "words.dxf")
    doc = words_drawing(path)
    for options, blocks, lightweight, splines in READINGS:
        got = convert(converter, path, options, folder)
        if compare(f"words {options}", got, expected_words(doc, blocks, lightweight, splines)):
            print(f"words {options}: {len(got)} polylines equal to ezdxf's")


# ---- 2. the filters ----------------------------------------------------------

def matches(pattern, name):
    expression = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c)
                         for c in pattern.upper())
    return re.fullmatch(expression, name.upper(), re.DOTALL) is not None


FILTER_CASES = [  # (options, kept layers, excluded layers, space)
    (["--layers=WALLS"], ["WALLS"], [], None),
    (["--layers=walls, ROADS"], ["walls", "ROADS"], [], None),
    (["--layers=Contour*"], ["Contour*"], [], None),
    (["--layers=?nner,*o*"], ["?nner", "*o*"], [], None),
    (["--exclude-layers=inner"], [], ["inner"], None),
    (["--layers=*", "--exclude-layers=w*,*1?"], ["*"], ["w*", "*1?"], None),
    (["--layers=" + "*" * 5000], ["*"], [], None),
    (["--space=paper"], [], [], "paper"),
    (["--space=model", "--layers=frame,walls"], ["frame", "walls"], [], "model"),
]


def test_filters(converter, folder):
    path = os.path.join(folder, "words.dxf")
    doc = words_drawing(path)
    every = ["--blocks", "--lwpolyline", "--splines=0.01"]
    for options, kept, excluded, space in FILTER_CASES:
        got = convert(converter, path, every + options, folder)
        expected = [w for w in expected_words(doc, True, True, True)
                    if (not kept or any(matches(p, w[0]) for p in kept))
                    and not any(matches(p, w[0]) for p in excluded)
                    and (space is None or w[5] == space)]
        compare(f"filter {options[:2] if len(options[0]) < 50 else '--layers=*...'}", got,
                expected)
    result, out = run(converter, path, every + ["--layers=nothing*"], folder)
    if result.returncode != 0 or b"nothing*" not in result.stderr:
        fail(f"a filter that keeps nothing: {result.returncode} {result.stderr!r}")
    print(f"filters: {len(FILTER_CASES)} cases")


# ---- 3. the layer list -------------------------------------------------------

def test_list_layers(converter, folder):
    path = os.path.join(folder, "words.dxf")
    doc = words_drawing(path)
    every = ["--blocks", "--lwpolyline", "--splines=0.01"]
    result = subprocess.run([converter, "--line-ends=any", "--list-layers", *every, path],
                            capture_output=True)
    lines = result.stdout.decode().splitlines()
    if result.returncode != 0 or lines[0] != "Layer\tPolylines\tRows":
        fail(f"--list-layers: {result.returncode} {lines[:1]}")
        return
    listed = {}
    for line in lines[1:]:
        name, polylines, rows = line.split("\t")
        listed[name] = int(polylines)
    counts = {}
    for words in expected_words(doc):
        counts[words[0]] = counts.get(words[0], 0) + 1
    expected = {layer.dxf.name: counts.get(layer.dxf.name, 0) for layer in doc.layers}
    expected.update(counts)
    if listed != expected:
        fail(f"--list-layers: {listed}, ezdxf {expected}")
    if os.path.exists(os.path.splitext(path)[0] + ".csv"):
        fail("--list-layers wrote a CSV")
    print(f"list-layers: {len(listed)} layers")


# ---- 4. the real drawings ----------------------------------------------------

def test_corpus(converter, corpus, folder):
    compared = same = 0
    for name in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, name)
        if not name.lower().endswith(".dxf"):
            continue
        try:
            doc = ezdxf.readfile(path)
        except Exception as error:  # ezdxf refuses the drawing
            print(f"{name}: not compared, ezdxf cannot read it: {error}")
            continue
        got = convert(converter, path, ["--lwpolyline", "--world"], folder)
        if got is None:
            continue
        with open(path, "rb") as raw:
            data = raw.read()
        entities = data[data.upper().find(b"ENTITIES"):]

        def written_handle(handle):
            """ezdxf makes up handles for entities that have none."""
            pattern = rb"\n *5\r?\n" + re.escape(handle.encode()) + rb"\r?\n"
            return handle if re.search(pattern, entities, re.IGNORECASE) else ""

        # ezdxf decodes the names in the drawing's code page as the converter
        # does, but leaves the \U+ escapes of what the page lacks as written.
        unescape = lambda text: re.sub(r"\\U\+([0-9A-Fa-f]{4})",
                                       lambda m: chr(int(m.group(1), 16)), text)
        expected = [(unescape(w[0]), written_handle(w[1]), w[2])
                    for w in expected_words(doc, False, True, False)]
        # ezdxf lists polylines without vertices too; they write no number.
        written = [(w[0], w[1], w[2]) for w, _ in got]
        if [w for w in expected if w in written] != written or len(written) > len(expected):
            fail(f"{name}: layers and handles differ from ezdxf's: {written[:3]} ... "
                 f"{expected[:3]} ...")
            continue
        compared += 1
        classic = convert(converter, path, ["--lwpolyline"], folder)
        if classic is not None and [w for w, _ in classic] == [w for w, _ in got]:
            same += 1
        else:
            print(f"{name}: the classic reading writes other polylines (as it does without "
                  "the columns)")
    print(f"real drawings: {compared} equal to ezdxf's layers and handles, "
          f"{same} of them read the same by the classic reading")
    if compared < 10:
        fail("fewer than 10 real drawings compared")


def main():
    converter, corpus = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        test_words(converter, folder)
        test_filters(converter, folder)
        test_list_layers(converter, folder)
        test_corpus(converter, corpus, folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
