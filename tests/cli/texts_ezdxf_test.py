#!/usr/bin/env python3
"""Texts of --texts against ezdxf, an independent DXF library.

Drawings of TEXT and MTEXT entities, in model space and in blocks (nested,
mirrored, rotated, extruded references; extruded texts; formatting codes,
%% codes, long MTEXT strings in chunks), saved by ezdxf in a code page
(cp1251, cp932) and in UTF-8, converted with --blocks --world --texts: each
row is a text that ezdxf reads back from the file, in the same order, at
the point its ocs() and virtual_entities() give, with the string its
plain_text() gives (MTEXT paragraphs joined by a blank). Without --texts the
converter's warning counts the texts of the drawing's ENTITIES. Then the
real drawings of CORPUS_DIR (those up to 150 kB, for speed) that ezdxf can
expand: every text row as ezdxf gives it.

Usage: texts_ezdxf_test.py CONVERTER [CORPUS_DIR]
Exits with 77 (skipped) when ezdxf is not installed.
"""

import csv
import io
import os
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    print("skipped: the Python module ezdxf (Debian python3-ezdxf) is not installed")
    sys.exit(77)

failures = []


def fail(message):
    failures.append(message)
    print("FAIL", message)


# version, the codec ezdxf saves in, and words of the texts in that codec
CASES = [
    ("R2000", "cp1251", ["Отметка", "Граница"]),
    ("R2000", "cp932", ["標高", "ｶﾀｶﾅ"]),
    ("R2010", "utf-8", ["道路 ü", "Café"]),
]


def drawing(folder, index, version, codec, words):
    doc = ezdxf.new(version)
    if codec != "utf-8":
        doc.encoding = codec
    msp = doc.modelspace()
    first, second = words
    inner = doc.blocks.new("MARKS", base_point=(1, 1, 0))
    inner.add_text(f"{first} %%c12 \"q\"", dxfattribs={"insert": (2, 3, 0.5)})
    inner.add_text("%%uH%%u=4.5%%d", dxfattribs={
        "insert": (1, -2, 3), "extrusion": (0, 0, -1)})
    inner.add_mtext("{\\fArial|b1|i0|c0|p34;" + second + "}\\P\\C1;12.3 \\S1/2;",
                    dxfattribs={"insert": (0, 4, 1)})
    outer = doc.blocks.new("NEST")
    outer.add_blockref("MARKS", (5, 0), dxfattribs={
        "xscale": -3, "yscale": 3, "zscale": 3, "rotation": 30})
    outer.add_text(second, dxfattribs={"insert": (0, 0, 2), "extrusion": (1, 1, 1)})
    msp.add_text(f"{first}; 100%% %%p0.5", dxfattribs={
        "insert": (10, 10, 1), "extrusion": (0.3, -0.4, 0.8)})
    # A long MTEXT: ezdxf writes it in chunks of group 3 before group 1.
    msp.add_mtext("\\A1;" + " ".join([first, second] * 60) + "\\P{\\H2x;end}",
                  dxfattribs={"insert": (3, 4, 5)})
    msp.add_blockref("NEST", (100, 50, 0), dxfattribs={
        "xscale": 0.5, "yscale": 0.5, "zscale": 0.5, "rotation": 200,
        "extrusion": (0, 0.6, 0.8)})
    msp.add_blockref("MARKS", (-40, 0, 0), dxfattribs={"xscale": 1, "yscale": -1})
    path = os.path.join(folder, f"texts{index}.dxf")
    doc.saveas(path)
    return path


def expected_texts(path):
    """ezdxf's texts as it reads the file back, in the converter's order:
    those of ENTITIES (model space, then the paper space that ENTITIES
    holds)."""
    texts = []

    def walk(entities):
        for entity in entities:
            kind = entity.dxftype()
            if kind == "TEXT":
                point = entity.ocs().to_wcs(entity.dxf.insert)
                texts.append((kind, point, entity.plain_text()))
            elif kind == "MTEXT":
                texts.append((kind, entity.dxf.insert, entity.plain_text().replace("\n", " ")))
            elif kind == "INSERT":
                walk(entity.virtual_entities())

    doc = ezdxf.readfile(path)
    walk(doc.modelspace())
    walk(doc.layouts.active_layout())
    return texts, len(doc.modelspace().query("TEXT MTEXT"))


def convert(converter, path, folder, *options):
    base = os.path.join(folder, "out")
    return subprocess.run([converter, "--line-ends=any", *options, "-o", base, path],
                          capture_output=True), base + ".csv"


def close(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def compare(label, csv_path, want):
    with open(csv_path, "rb") as written:
        rows = list(csv.reader(io.StringIO(written.read().decode("utf-8"), newline="")))
    if rows[0] != ["Entity", "X", "Y", "Z", "TEXT"]:
        fail(f"{label}: header {rows[0]}")
    rows = [row for row in rows[1:] if row[0] in ("TEXT", "MTEXT")]
    if len(rows) != len(want):
        fail(f"{label}: {len(rows)} rows, ezdxf has {len(want)} texts")
    for row, (kind, point, text) in zip(rows, want):
        got = (row[0], [float(v) for v in row[1:4]], row[4])
        if got[0] != kind or got[2] != text or not all(
                close(g, w) for g, w in zip(got[1], point)):
            fail(f"{label}: row {row} but ezdxf gives {kind} {tuple(point)} {text!r}")
            break
    return len(rows)


OPTIONS = ["--blocks", "--world", "--texts", "--columns=entity,x,y,z,text",
           "--no-separator-rows"]


def corpus(converter, corpus_dir, folder):
    drawings = texts = 0
    for name in sorted(os.listdir(corpus_dir)):
        path = os.path.join(corpus_dir, name)
        if not name.endswith(".dxf") or os.path.getsize(path) > 150_000:
            continue
        with open(path, "rb") as drawing_file:
            data = drawing_file.read()
        if b"TEXT" not in data:
            continue
        try:
            want, _ = expected_texts(path)
        except Exception:  # ezdxf cannot read it or expand one of its references
            continue
        result, csv_path = convert(converter, path, folder, *OPTIONS)
        if result.returncode != 0:
            fail(f"{name}: the converter failed: {result.stderr!r}")
            continue
        texts += compare(name, csv_path, want)
        drawings += 1
    print(f"corpus: {texts} texts of {drawings} drawings compared")


def main():
    converter = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for index, (version, codec, words) in enumerate(CASES):
            label = f"{version} {codec}"
            path = drawing(folder, index, version, codec, words)
            want, top_level = expected_texts(path)
            result, csv_path = convert(converter, path, folder, *OPTIONS)
            if result.returncode != 0:
                fail(f"{label}: the converter failed: {result.stderr!r}")
                continue
            if compare(label, csv_path, want) != 9:
                fail(f"{label}: not the nine texts of the drawing")
            # Without the option: the texts of ENTITIES counted in the warning.
            result, _ = convert(converter, path, folder)
            warning = f"{top_level} texts (TEXT, MTEXT) not converted; --texts converts them"
            if result.returncode != 0 or warning not in result.stderr.decode("utf-8"):
                fail(f"{label}: no warning {warning!r}: {result.stderr!r}")
            print(f"{label}: {len(want)} texts compared")
        if len(sys.argv) > 2 and os.path.isdir(sys.argv[2]):
            corpus(converter, sys.argv[2], folder)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all texts agree with ezdxf")
    return 0


if __name__ == "__main__":
    sys.exit(main())
