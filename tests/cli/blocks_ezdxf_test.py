#!/usr/bin/env python3
"""Drawings as they come, against ezdxf, an independent DXF library.

1. Block references: drawings generated with ezdxf (nested, scaled, mirrored,
   rotated and extruded references, MINSERT cells, 2D polylines with
   elevation and extrusion, lightweight and 3D polylines) converted with
   --blocks --world --lwpolyline; every row equals, within 1e-9 relative,
   the point that ezdxf's Insert.matrix44(), multi_insert() and OCS give.
2. Arcs: every point of --arcs lies on the bulge's arc, each chord within the
   tolerance of it, with the fewest chords that manage, the vertices exact.
3. Splines: rational and non-rational, degree 2 and 3, clamped and not: the
   written points lie on ezdxf's curve, the curve nowhere strays more than
   the tolerance from the written polyline, the ends are the curve's ends.
4. The real drawings with INSERT, SPLINE or bulges convert without error
   with all the options, and agree with ezdxf's expansion where ezdxf reads
   them.

Usage: blocks_ezdxf_test.py CONVERTER CORPUS_DIR
Exits with 77 (skipped) when ezdxf is not installed.
"""

import math
import os
import subprocess
import sys
import tempfile

try:
    import ezdxf
    from ezdxf.math import OCS, BSpline, Matrix44, Vec3, bulge_to_arc
except ImportError:
    print("skipped: the Python module ezdxf (Debian python3-ezdxf) is not installed")
    sys.exit(77)

SEPARATOR = '"","",""'
failures = []


def fail(message):
    failures.append(message)
    print("FAIL", message)


def convert(converter, path, options, folder):
    base = os.path.join(folder, "out")
    result = subprocess.run(
        [converter, "--line-ends=any", "--decimal-separator=.", *options, "-o", base, path],
        capture_output=True, text=True)
    if result.returncode != 0:
        return None, result.stderr
    with open(base + ".csv", "rb") as csv:
        lines = csv.read().decode("ascii").split("\r\n")
    assert lines[0] == '"X","Y","Z"' and lines[-1] == "", "unexpected CSV frame"
    groups, current = [], []
    for line in lines[1:-1]:
        if line == SEPARATOR:
            groups.append(current)
            current = []
        else:
            current.append(Vec3(*map(float, line.split(","))))
    assert not current, "rows after the last separator"
    return groups, result.stderr


def close(a, b, relative=1e-9, scale=1.0):
    return all(abs(x - y) <= relative * max(scale, abs(x), abs(y)) for x, y in zip(a, b))


# ---- 1. block references ------------------------------------------------

def polyline_points(entity, m, lines=False):
    """The world points of a polyline entity (and with lines, a LINE or a
    POINT) of a block placed by m, the first again when closed; None for
    other entities."""
    kind = entity.dxftype()
    if kind == "LINE" and lines:
        return [m.transform(entity.dxf.start), m.transform(entity.dxf.end)]
    if kind == "POINT" and lines:
        return [m.transform(entity.dxf.location)]
    if kind == "LWPOLYLINE":
        ocs = OCS(entity.dxf.extrusion)
        z = entity.dxf.elevation
        points = [ocs.to_wcs(Vec3(x, y, z)) for x, y in entity.get_points("xy")]
        closed = entity.closed
    elif kind == "POLYLINE":
        # A polyline fitted as a spline (flag 4) is drawn through its fitted
        # vertices; the control points of its frame (vertex flag 16) are not.
        fitted = entity.dxf.flags & 4
        own = [v.dxf.location for v in entity.vertices if not (fitted and v.dxf.flags & 16)]
        if entity.is_2d_polyline:
            ocs = OCS(entity.dxf.extrusion)
            z = entity.dxf.elevation.z
            points = [ocs.to_wcs(Vec3(p.x, p.y, z)) for p in own]
        else:
            points = own
        closed = entity.is_closed
    else:
        return None
    if closed and points:
        points.append(points[0])
    return [m.transform(p) for p in points]


def expand(doc, entity, m, out, lines=False):
    """Appends the polylines that entity writes, placed by m (ezdxf's row
    vectors: the inner matrix first)."""
    if entity.dxftype() == "INSERT":
        block = doc.blocks.get(entity.dxf.name)
        if block is None:
            return
        for cell in entity.multi_insert() if entity.mcount > 1 else [entity]:
            inner = cell.matrix44() * m
            for child in block:
                expand(doc, child, inner, out, lines)
        return
    points = polyline_points(entity, m, lines)
    if points is not None:
        out.append(points)


def expected_groups(doc, lines=False):
    """The polylines of the entities of ENTITIES in file order: model space
    and the active paper space, as loaded (ezdxf's entity database keeps the
    order in which it read them)."""
    owners = {doc.modelspace().layout_key, doc.layouts.active_layout().layout_key}
    out = []
    for entity in doc.entitydb.values():
        if entity.is_alive and entity.dxf.get("owner") in owners:
            expand(doc, entity, Matrix44(), out, lines)
    return out


def compare_groups(where, got, expected, scale=1.0):
    if got is None:
        fail(f"{where}: the converter failed")
        return False
    if len(got) != len(expected):
        fail(f"{where}: {len(got)} polylines, ezdxf {len(expected)}")
        return False
    good = True
    for number, (rows, points) in enumerate(zip(got, expected)):
        if len(rows) != len(points) or not all(
                close(r, p, scale=scale) for r, p in zip(rows, points)):
            fail(f"{where}: polyline {number + 1}: {rows[:4]} ... ezdxf {points[:4]} ...")
            good = False
    return good


def block_drawing(path):
    doc = ezdxf.new("R2000")
    leaf = doc.blocks.new("Leaf", base_point=(1, 2, 0.5))
    leaf.add_lwpolyline([(0, 0), (3, 0), (3, 2)], close=True,
                        dxfattribs={"elevation": 0.5, "extrusion": (0, 0, -1)})
    leaf.add_polyline2d([(0, 0), (1, 1), (2, 0)],
                        dxfattribs={"elevation": (0, 0, 2), "extrusion": (0.3, 0.4, 0.866)})
    leaf.add_text("not a polyline")
    leaf.add_line((1, 2, 3), (-4, 5.5, 0.25))
    leaf.add_point((0.5, -0.5, 2))
    mid = doc.blocks.new("MID", base_point=(-3, 4, 0))
    mid.add_blockref("LEAF", (5, 5, 1),
                     dxfattribs={"xscale": 2, "yscale": -1, "zscale": 3, "rotation": 30})
    mid.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)], close=True)
    mid.add_blockref("leaf", (-2, 1, 0), dxfattribs={
        "column_count": 2, "row_count": 3, "column_spacing": 1.5, "row_spacing": -2,
        "rotation": 120, "extrusion": (0, 0, -1)})
    top = doc.blocks.new("top")
    top.add_blockref("Mid", (0.25, 0.5, 0.75),
                     dxfattribs={"xscale": -1.5, "yscale": 1.5, "rotation": 200,
                                 "extrusion": (0.2, -0.5, 0.8)})
    top.add_lwpolyline([(1, 1), (2, 3)], dxfattribs={"extrusion": (1, 1, 0.01)})
    msp = doc.modelspace()
    msp.add_lwpolyline([(7, 8), (9, 10)], dxfattribs={"elevation": 3, "extrusion": (-1, 0, 0)})
    msp.add_line((0, 0, 0), (1e6, -2.5, 7), dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_point((3, -4, 5), dxfattribs={"extrusion": (0, 1, 0)})
    msp.add_blockref("TOP", (100, 200, 3), dxfattribs={"xscale": -1, "rotation": 10,
                                                       "extrusion": (0.2, -0.5, 0.8)})
    msp.add_blockref("Leaf", (0, 0, 0), dxfattribs={
        "column_count": 3, "row_count": 2, "column_spacing": 4, "row_spacing": 7,
        "rotation": 45, "xscale": 0.5, "yscale": 0.5})
    msp.add_blockref("mid", (1e6, -2e6, 0), dxfattribs={"zscale": -2, "rotation": -90})
    msp.add_polyline2d([(1, 2), (3, 4)], dxfattribs={"elevation": (0, 0, -7),
                                                     "extrusion": (0, 0.6, -0.8)})
    # Fitted as splines: the frame's control points (16) before the fitted
    # vertices (8), in a block and on their own.
    for layout in (leaf, msp):
        fitted = layout.add_polyline2d([(0, 0), (4, 4), (8, 0), (0, 0), (2, 1.5), (4, 2), (6, 1.5),
                                        (8, 0)], dxfattribs={"flags": 4})
        for number, vertex in enumerate(fitted.vertices):
            vertex.dxf.flags = 16 if number < 3 else 8
    doc.saveas(path)
    return doc


def test_block_references(converter, folder):
    path = os.path.join(folder, "blocks.dxf")
    doc = block_drawing(path)
    got, _ = convert(converter, path, ["--blocks", "--world", "--lwpolyline"], folder)
    if compare_groups("block references", got, expected_groups(doc)):
        print(f"block references: {len(got)} polylines equal to ezdxf's")
    got, _ = convert(converter, path,
                     ["--blocks", "--world", "--lwpolyline", "--lines", "--points"], folder)
    if compare_groups("block references with lines and points", got,
                      expected_groups(doc, lines=True)):
        print(f"block references with lines and points: {len(got)} polylines equal to ezdxf's")


# ---- 2. arcs -----------------------------------------------------------------

ARC_CASES = [  # (start, end, bulge, tolerance)
    ((0, 0), (10, 0), 1.0, 0.01),        # a half circle, counter-clockwise
    ((0, 0), (10, 0), -0.25, 0.001),     # clockwise
    ((5, 5), (5, 6), 3.5, 0.05),         # most of a circle
    ((1e5, 2e5), (1e5 + 1, 2e5), 0.01, 1e-7),  # flat, far from the origin
    ((0, 0), (1, 1), 0.4142, 10.0),      # the tolerance takes the whole arc
]


def test_arcs(converter, folder):
    path = os.path.join(folder, "arcs.dxf")
    doc = ezdxf.new("R2000")
    for start, end, bulge, tolerance in ARC_CASES:
        doc.modelspace().add_lwpolyline([(*start, 0, 0, bulge), end], format="xyseb")
    doc.saveas(path)
    for number, (start, end, bulge, tolerance) in enumerate(ARC_CASES):
        got, _ = convert(converter, path, ["--lwpolyline", f"--arcs={tolerance}"], folder)
        rows = got[number]
        where = f"arc {number + 1}"
        center, _, _, radius = bulge_to_arc(start, end, bulge)
        sweep = 4 * math.atan(abs(bulge))
        if (rows[0].x, rows[0].y) != start or (rows[-1].x, rows[-1].y) != end:
            fail(f"{where}: the vertices are not kept exactly: {rows[0]} {rows[-1]}")
        for point in rows[1:-1]:
            if abs((Vec3(point.x, point.y) - Vec3(center)).magnitude - radius) > 1e-9 * max(
                    radius, abs(center[0]), abs(center[1])):
                fail(f"{where}: {point} is not on the arc")
        chords = len(rows) - 1
        deviation = radius * (1 - math.cos(sweep / chords / 2))
        fewer = radius * (1 - math.cos(sweep / (chords - 1) / 2)) if chords > 1 else math.inf
        if deviation > tolerance * (1 + 1e-9) or fewer <= tolerance:
            fail(f"{where}: {chords} chords deviate {deviation}; tolerance {tolerance}")
        steps = [(b - a).magnitude for a, b in zip(rows, rows[1:])]
        if max(steps) - min(steps) > 1e-9 * max(*steps, *map(abs, start)):
            fail(f"{where}: the points are not evenly spaced")
    print(f"arcs: {len(ARC_CASES)} cases")


# ---- 3. splines --------------------------------------------------------------

SPLINE_CASES = [  # (degree, control points, weights or None, knots or None, tolerance)
    (3, [(0, 0, 0), (1, 3, 0), (4, 4, 1), (6, 0, 2), (9, 1, 0)], None, None, 0.001),
    (2, [(0, 0, 0), (2, 5, 0), (4, 0, 0), (7, 3, 0)], None, None, 0.01),
    (2, [(1, 0, 0), (1, 1, 0), (0, 1, 0)], [1, math.sqrt(0.5), 1], None, 1e-4),  # a quarter circle
    (3, [(0, 0, 0), (2, 4, 1), (5, -1, 0), (8, 3, 2), (9, 0, 0)], [1, 4, 0.5, 2, 1], None, 0.01),
    (3, [(0, 0, 0), (1, 2, 0), (3, 3, 0), (5, 1, 0), (6, 4, 0)], None,
     [0, 1, 2, 3, 4, 5, 6, 7, 8], 0.001),  # not clamped
    (2, [(0, 0, 0), (1, 1, 0), (2, 0, 0), (3, 1, 0)], [2, 1, 3, 1],
     [0, 0, 0, 0.5, 1.5, 1.5, 1.5], 0.001),
    # The domain's first knot repeated degree + 1 times after a knot before
    # it: the curve starts at the second control point.
    (2, [(0, 0, 0), (10, 0, 0), (10, 10, 0), (20, 10, 0), (30, 0, 0)], None,
     [-1, 0, 0, 0, 1, 2, 2, 2], 0.01),
    # Uneven weights: the curve runs through its parameter at very uneven
    # speed; the points follow the curve, not the parameter (a few dozen
    # rows, where one bound for the whole span asked for hundreds of
    # thousands).
    (2, [(0, 0, 0), (15, 10, 0), (30, 0, 0)], [0.01, 1, 100], None, 0.01, 60),
    (2, [(0, 0, 0), (15, 10, 0), (30, 0, 0)], [0.001, 1, 1000], None, 0.01, 60),
    (3, [(0, 0, 0), (5, 10, 0), (20, 10, 0), (30, 0, 0), (35, 5, 1)], [1, 0.01, 50, 0.2, 3],
     None, 0.001, 2000),
]


def distance_to_polyline(point, rows):
    best = math.inf
    for a, b in zip(rows, rows[1:]):
        ab = b - a
        length = ab.magnitude_square
        t = 0.0 if length == 0 else max(0.0, min(1.0, (point - a).dot(ab) / length))
        best = min(best, (a + ab * t - point).magnitude)
    return best


def nearest_on_curve(curve, point, samples):
    t0 = min(samples, key=lambda t: (curve.point(t) - point).magnitude)
    step = (samples[1] - samples[0])
    lo, hi = max(samples[0], t0 - step), min(samples[-1], t0 + step)
    for _ in range(60):
        m1, m2 = lo + (hi - lo) / 3, hi - (hi - lo) / 3
        if (curve.point(m1) - point).magnitude < (curve.point(m2) - point).magnitude:
            hi = m2
        else:
            lo = m1
    return (curve.point((lo + hi) / 2) - point).magnitude


def test_splines(converter, folder):
    path = os.path.join(folder, "splines.dxf")
    doc = ezdxf.new("R2000")
    curves = []
    for degree, points, weights, knots, *_ in SPLINE_CASES:
        spline = doc.modelspace().add_open_spline(points, degree=degree, knots=knots)
        if weights:
            spline.weights = weights
        curves.append(spline.construction_tool())
    doc.saveas(path)
    for number, (degree, points, weights, knots, tolerance, *most) in enumerate(SPLINE_CASES):
        got, _ = convert(converter, path, [f"--splines={tolerance}"], folder)
        rows = got[number]
        curve = curves[number]
        where = f"spline {number + 1} (degree {degree}, {'rational' if weights else 'plain'})"
        start, end = curve.knots()[degree], curve.knots()[len(points)]
        scale = max(max(abs(c) for c in p) for p in points)
        if not close(rows[0], curve.point(start), 1e-12, scale) or not close(
                rows[-1], curve.point(end), 1e-12, scale):
            fail(f"{where}: ends {rows[0]} {rows[-1]}, curve {curve.point(start)} "
                 f"{curve.point(end)}")
        if knots is None and (rows[0] != Vec3(points[0]) or rows[-1] != Vec3(points[-1])):
            fail(f"{where}: a clamped curve's ends are not its end control points")
        samples = [start + (end - start) * i / 2000 for i in range(2001)]
        strays = max(distance_to_polyline(curve.point(t), rows) for t in samples)
        if strays > tolerance * (1 + 1e-9):
            fail(f"{where}: the curve strays {strays} from the rows; tolerance {tolerance}")
        off = max(nearest_on_curve(curve, row, samples) for row in rows[1:-1])
        if off > 1e-9 * scale:
            fail(f"{where}: a row lies {off} off the curve")
        if most and len(rows) > most[0]:
            fail(f"{where}: {len(rows)} points, where {most[0]} are plenty")
        print(f"{where}: {len(rows)} points, strays {strays:.3g} <= {tolerance}")


def test_spline_in_scaled_block(converter, folder):
    """The tolerance holds where the points are written: a spline in a block
    placed at scale 50 strays no more than it from the rows, and one placed
    at scale 0.02 does not get the points of an unscaled one."""
    path = os.path.join(folder, "scaled.dxf")
    doc = ezdxf.new("R2000")
    degree, points, _, _, _ = SPLINE_CASES[0]
    block = doc.blocks.new("CURVE")
    spline = block.add_open_spline(points, degree=degree)
    msp = doc.modelspace()
    for scale in (50, 0.02):
        msp.add_blockref("CURVE", (1, 2, 0), dxfattribs={
            "xscale": scale, "yscale": scale, "zscale": scale, "rotation": 30})
    msp.add_open_spline(points, degree=degree)
    doc.saveas(path)
    tolerance = 0.01
    got, _ = convert(converter, path, ["--blocks", f"--splines={tolerance}"], folder)
    curve = spline.construction_tool()
    start, end = curve.knots()[degree], curve.knots()[len(points)]
    samples = [start + (end - start) * i / 4000 for i in range(4001)]
    for number, insert in enumerate(list(msp.query("INSERT"))):
        m = insert.matrix44()
        strays = max(distance_to_polyline(m.transform(curve.point(t)), got[number])
                     for t in samples)
        if strays > tolerance * (1 + 1e-9):
            fail(f"spline at scale {insert.dxf.xscale}: strays {strays}; tolerance {tolerance}")
        print(f"spline at scale {insert.dxf.xscale}: {len(got[number])} points, strays "
              f"{strays:.3g}")
    if not len(got[1]) < len(got[2]) < len(got[0]):
        fail(f"scaled splines: {len(got[0])}, {len(got[1])} and unscaled {len(got[2])} points")


# ---- 4. the real drawings ----------------------------------------------------

def test_corpus(converter, corpus, folder):
    converted = compared = 0
    for name in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, name)
        with open(path, "rb") as raw:
            data = raw.read().upper()
        if b"INSERT" not in data and b"SPLINE" not in data and b"\n 42\r" not in data \
                and b"\n42\r" not in data:
            continue
        got, err = convert(converter, path, ["--blocks", "--world", "--lwpolyline",
                                             "--arcs=0.01", "--splines=0.01"], folder)
        if got is None:
            fail(f"{name}: does not convert with every option: {err.strip()}")
            continue
        converted += 1
        try:
            doc = ezdxf.readfile(path)
            expected = expected_groups(doc)
        except Exception as error:  # ezdxf refuses the drawing
            print(f"{name}: not compared, ezdxf cannot read it: {error}")
            continue
        got, _ = convert(converter, path, ["--blocks", "--world", "--lwpolyline"], folder)
        extents = [abs(c) for group in got for row in group for c in row] or [1.0]
        if compare_groups(name, got, expected, scale=max(extents)):
            compared += 1
    print(f"real drawings: {converted} converted with every option, {compared} equal to ezdxf")
    if converted < 12:
        fail("fewer than 12 real drawings with INSERT, SPLINE or bulges")


def main():
    converter, corpus = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        test_block_references(converter, folder)
        test_arcs(converter, folder)
        test_splines(converter, folder)
        test_spline_in_scaled_block(converter, folder)
        test_corpus(converter, corpus, folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
