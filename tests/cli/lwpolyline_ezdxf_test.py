#!/usr/bin/env python3
"""Lightweight polylines of the real drawings, read twice: by
vernolak-convert --lwpolyline and by ezdxf, an independent DXF reader.

For every drawing of the corpus whose ENTITIES section holds LWPOLYLINE
entities, each one must give, at its place among the separator rows, one row
per vertex whose X, Y and Z (the elevation) equal ezdxf's values rounded to 15
significant digits, and its first vertex again when it is closed. The place
follows from the file order: every SEQEND and every lightweight polyline
before it ends one group of rows.

Usage: lwpolyline_ezdxf_test.py CONVERTER CORPUS_DIR
Exits with 77 (skipped) when ezdxf is not installed.
"""

import math
import os
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_EVEN, ROUND_HALF_UP, Context, Decimal

try:
    from ezdxf.entities import factory
    from ezdxf.lldxf.extendedtags import ExtendedTags
    from ezdxf.lldxf.loader import load_dxf_structure
    from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler
except ImportError:
    print("skipped: the Python module ezdxf (Debian python3-ezdxf) is not installed")
    sys.exit(77)

SEPARATOR = '"","",""'
# Drawings whose ENTITIES hold lightweight polylines, and their count; a
# corpus that lost some would otherwise pass unnoticed.
MIN_DRAWINGS = 25
MIN_POLYLINES = 250


def expected_groups(path):
    """Per LWPOLYLINE of ENTITIES, in file order: (group index, rows)."""
    # latin-1 keeps every byte; universal newlines end lines as
    # --line-ends=any does (CR LF, lone CR, lone LF).
    with open(path, encoding="latin-1") as stream:
        sections = load_dxf_structure(tag_compiler(ascii_tags_loader(stream)))
    groups = []
    ended_groups = 0
    for tags in sections.get("ENTITIES", [])[1:]:
        kind = tags[0].value
        if kind == "SEQEND":
            ended_groups += 1
        elif kind == "LWPOLYLINE":
            entity = factory.load(ExtendedTags(tags))
            z = entity.dxf.elevation
            rows = [(x, y, z) for x, y in entity.get_points("xy")]
            if entity.closed and rows:
                rows.append(rows[0])
            groups.append((ended_groups, rows))
            ended_groups += 1
    return groups, ended_groups


def converted_groups(converter, path, folder):
    base = os.path.join(folder, "out")
    subprocess.run(
        [converter, "--lwpolyline", "--line-ends=any", "--decimal-separator=.", "-o", base, path],
        check=True,
    )
    with open(base + ".csv", "rb") as csv:
        lines = csv.read().decode("ascii").split("\r\n")
    assert lines[0] == '"X","Y","Z"' and lines[-1] == "", "unexpected CSV frame"
    groups, current = [], []
    for line in lines[1:-1]:
        if line == SEPARATOR:
            groups.append(current)
            current = []
        else:
            current.append(line)
    return groups


def rounded(value, digits, rounding):
    return Context(prec=digits, rounding=rounding).plus(Decimal(value))


def digits15(value):
    """value rounded to 15 significant digits: once, and as the number text
    rounds (to 18 digits first, then to 15 by the 16th digit alone)."""
    return {
        rounded(value, 15, ROUND_HALF_EVEN),
        rounded(rounded(value, 18, ROUND_HALF_EVEN), 15, ROUND_HALF_UP),
    }


def field_matches(text, value):
    """How the CSV text equals value rounded to 15 significant digits:
    'plain' as it is; 'text' only by the number text's own rounding, which
    moves a value just below a half upwards (...5549962 gives ...55500 at 18
    digits, then ...6); 'parse' only for a neighbouring double, which the
    coordinate parse gives where its extended quotient falls on the midpoint
    between two doubles and is rounded to even; None when it is not."""
    number = Decimal(text)
    if number == rounded(value, 15, ROUND_HALF_EVEN):
        return "plain"
    if number in digits15(value):
        return "text"
    for neighbour in (math.nextafter(value, -math.inf), math.nextafter(value, math.inf)):
        if number in digits15(neighbour):
            return "parse"
    return None


def main():
    converter, corpus = sys.argv[1], sys.argv[2]
    failures, drawings, polylines, vertices = [], 0, 0, 0
    roundings = {"plain": 0, "text": 0, "parse": 0}
    with tempfile.TemporaryDirectory() as folder:
        for name in sorted(os.listdir(corpus)):
            path = os.path.join(corpus, name)
            with open(path, "rb") as raw:
                if b"LWPOLYLINE" not in raw.read().upper():
                    continue
            try:
                expected, ended_groups = expected_groups(path)
            except Exception as error:  # ezdxf refuses the drawing's structure
                print(f"{name}: not compared, ezdxf cannot read it: {error}")
                continue
            if not expected:
                continue
            drawings += 1
            got = converted_groups(converter, path, folder)
            if len(got) != ended_groups:
                failures.append(f"{name}: {len(got)} separator rows, expected {ended_groups}")
                continue
            for number, (index, rows) in enumerate(expected):
                polylines += 1
                csv_rows = got[index]
                where = f"{name}: lightweight polyline {number + 1}"
                if len(csv_rows) != len(rows):
                    failures.append(f"{where}: {len(csv_rows)} rows, expected {len(rows)}")
                    continue
                for csv_row, row in zip(csv_rows, rows):
                    vertices += 1
                    fields = csv_row.split(",")
                    matches = list(map(field_matches, fields, row))
                    if len(fields) != 3 or None in matches:
                        failures.append(f"{where}: row {csv_row}, ezdxf {row}")
                        continue
                    for match, field, value in zip(matches, fields, row):
                        roundings[match] += 1
                        if match != "plain":
                            print(f"{where}: {field} for {value!r} ({match})")
    print(f"{drawings} drawings, {polylines} lightweight polylines, {vertices} rows compared;")
    print("values equal to ezdxf's rounded to 15 digits: {plain}; only by the number text's"
          " rounding: {text}; only for a neighbouring double: {parse}".format(**roundings))
    for failure in failures:
        print("FAIL", failure)
    if drawings < MIN_DRAWINGS or polylines < MIN_POLYLINES:
        print(f"FAIL fewer than {MIN_DRAWINGS} drawings or {MIN_POLYLINES} polylines compared")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
