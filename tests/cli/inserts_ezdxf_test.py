#!/usr/bin/env python3
"""Block references as rows (--inserts), against ezdxf.

A drawing made with ezdxf holds references nested in blocks, mirrored,
rotated, scaled and extruded, multiple references (MINSERT) in blocks and
in the model space, and references with attributes (duplicate tags, tags in
another letter case, missing ones). Converted with --inserts (with and
without --blocks and --world) and the columns entity, block, x, y, z and
attr:TAG, every row equals what ezdxf gives: the cells of multi_insert(),
each reference's block placed by the cells' matrix44(), the insertion point
through the reference's OCS, and Insert.attribs.

The real drawings whose model space holds references with attributes
(the smaller ones, so that the test stays quick) agree with ezdxf too: each
reference's point and the values of its first tags.

Usage: inserts_ezdxf_test.py CONVERTER [CORPUS_DIR]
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
    from ezdxf.math import Vec3
except ImportError:
    print("skipped: the Python module ezdxf (Debian python3-ezdxf) is not installed")
    sys.exit(77)

TAGS = ["PNT", "code"]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL", message)


def make_drawing(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    pt = doc.blocks.new("Pt", base_point=(1, 1))
    pt.add_point((1, 2, 3))
    pt.add_attdef("PNT", (0, 0))
    group = doc.blocks.new("Group")
    group.add_point((5, 0))
    nested = group.add_blockref("Pt", (10, 0, 1), dxfattribs={"rotation": 30})
    nested.add_attrib("PNT", "nested")
    grid = group.add_blockref("Pt", (0, 20), dxfattribs={
        "row_count": 2, "column_count": 3, "row_spacing": 7, "column_spacing": 4,
        "rotation": 15, "xscale": 2, "yscale": 2})
    grid.add_attrib("Code", "in grid")
    placements = [
        {},
        {"rotation": 40, "xscale": -1.5, "yscale": 1.5, "zscale": 1.5},
        {"extrusion": (0, 0, -1), "rotation": 10},
        {"extrusion": (1, 2, 3), "xscale": 3, "yscale": 3, "zscale": 3},
    ]
    for i, attribs in enumerate(placements):
        reference = msp.add_blockref("Group", (100 * i, 50, 2), dxfattribs=attribs)
        reference.add_attrib("PNT", str(1000 + i))
        reference.add_attrib("CODE", "code %d" % i)
        reference.add_attrib("pnt", "duplicate")
    cells = msp.add_blockref("Pt", (-50, -60, 0), dxfattribs={
        "row_count": 3, "column_count": 2, "row_spacing": 11, "column_spacing": 13,
        "rotation": 200, "extrusion": (0, 1, 1)})
    cells.add_attrib("code", "cells")
    msp.add_blockref("Missing", (3, 4))
    doc.saveas(path)


def attribute_values(insert, tags):
    values = {}
    for attrib in insert.attribs:
        values.setdefault(attrib.dxf.tag.upper(), attrib.dxf.text)
    return [values.get(tag.upper(), "") for tag in tags]


def expected_rows(entities, path, blocks, world, outer=None, tags=TAGS):
    """The rows of entities placed by outer (None: the model space). A
    reference's cells come from multi_insert() and what its block holds is
    placed by each cell's matrix44() after outer, so that a multiple
    reference in a mirrored block is mirrored whole."""
    rows = []
    for entity in entities:
        kind = entity.dxftype()
        if kind == "POINT":
            point = Vec3(entity.dxf.location)
            rows.append(["POINT", path, outer.transform(point) if outer else point] +
                        [""] * len(tags))
        if kind != "INSERT":
            continue
        name = (path + "/" if path else "") + entity.dxf.name
        cells = list(entity.multi_insert()) if entity.mcount > 1 else [entity]
        values = attribute_values(entity, tags)
        for cell in cells:
            point = Vec3(cell.dxf.insert)
            if world:
                point = cell.ocs().to_wcs(point)
            rows.append(["INSERT", name, outer.transform(point) if outer else point] + values)
        block = entity.doc.blocks.get(entity.dxf.name)
        if blocks and block is not None:
            for cell in cells:
                matrix = cell.matrix44() if outer is None else cell.matrix44() * outer
                rows += expected_rows(block, name, blocks, world, matrix, tags)
    return rows


def converted_rows(converter, path, options, folder, tags=TAGS):
    base = os.path.join(folder, "out")
    columns = "entity,block,x,y,z," + ",".join("attr:" + tag for tag in tags)
    result = subprocess.run(
        [converter, "--line-ends=any", "--inserts", "--points", "--columns=" + columns,
         *options, "-o", base, path], capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s: exit %d: %s" % (options, result.returncode, result.stderr))
        return None
    with open(base + ".csv", "rb") as file:
        text = file.read().decode("utf-8")
    records = list(csv.reader(io.StringIO(text, newline="")))
    if records[0] != ["Entity", "Block", "X", "Y", "Z"] + tags:
        fail("%s: header %r" % (options, records[0]))
    rows = []
    for i, record in enumerate(records[1:]):
        separator = all(field == "" for field in record)
        # Each reference and point is a row and its separator row; other
        # entities of a real drawing may write more.
        if separator != (i % 2 == 1) and tags is TAGS:
            fail("%s: row %d out of place: %r" % (options, i + 2, record))
            return None
        if not separator:
            rows.append(record[:2] + [Vec3(*map(float, record[2:5]))] + record[5:])
    return rows


def close(a, b, relative=1e-9):
    return all(abs(x - y) <= relative * max(1.0, abs(x), abs(y)) for x, y in zip(a, b))


def compare(rows, expected, what):
    if len(rows) != len(expected):
        fail("%s: %d rows, ezdxf gives %d" % (what, len(rows), len(expected)))
        return
    for n, (row, want) in enumerate(zip(rows, expected)):
        same_words = row[:2] + row[3:] == want[:2] + want[3:]
        if not same_words or not close(row[2], want[2]):
            fail("%s: row %d is %r, ezdxf gives %r" % (what, n + 1, row, want))
            return
    print("%s: %d rows agree with ezdxf" % (what, len(rows)))


def check_corpus(converter, corpus, folder):
    for name in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, name)
        if not name.endswith(".dxf") or os.path.getsize(path) > 1_000_000:
            continue
        with open(path, "rb") as file:
            if b"ATTRIB" not in file.read():
                continue
        try:
            msp = ezdxf.readfile(path).modelspace()
        except Exception:  # a drawing ezdxf cannot read is no reference
            continue
        tags = []
        for insert in msp.query("INSERT"):
            for attrib in insert.attribs:
                tag = attrib.dxf.tag
                if tag and tag.upper() not in (t.upper() for t in tags) and len(tags) < 3:
                    tags.append(tag)
        if not tags:
            continue
        # Only what ezdxf's model space holds: its references and their
        # attributes, none inside blocks.
        expected = [row for row in expected_rows(msp, "", False, True, None, tags)
                    if row[0] == "INSERT"]
        rows = converted_rows(converter, path, ["--world", "--space=model"], folder, tags)
        if rows is not None:
            compare([row for row in rows if row[0] == "INSERT"], expected, name)


def main():
    converter = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        if len(sys.argv) > 2:
            check_corpus(converter, sys.argv[2], folder)
        path = os.path.join(folder, "inserts.dxf")
        make_drawing(path)
        msp = ezdxf.readfile(path).modelspace()
        # Inside blocks the rows are compared in world coordinates, where
        # ezdxf places its virtual references.
        for options in ([], ["--world"], ["--blocks", "--world"]):
            blocks, world = "--blocks" in options, "--world" in options
            expected = expected_rows(msp, "", blocks, world)
            rows = converted_rows(converter, path, options, folder)
            if rows is None:
                continue
            compare(rows, expected, " ".join(options) or "(own plane)")
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
