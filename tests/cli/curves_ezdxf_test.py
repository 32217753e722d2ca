#!/usr/bin/env python3
"""Circles, arcs and ellipses of --curves against ezdxf, an independent DXF
library: a drawing of them in model space and in blocks (nested, mirrored,
rotated, extruded) converted with --blocks --world --curves; for each curve
ezdxf's own (virtual_entities, ocs, construction_tool) says where it lies:
every written point on it, every chord within the tolerance, an arc's ends
its ends, the centre columns its centre. Then the real drawings of
CORPUS_DIR that ezdxf reads: every curve of their model space checked the
same way (with the blocks that references place, where ezdxf can expand
them).

Usage: curves_ezdxf_test.py CONVERTER [CORPUS_DIR]
Exits with 77 (skipped) when ezdxf is not installed.
"""

import math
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

TOLERANCE = 0.01
failures = []


def fail(message):
    failures.append(message)
    print("FAIL", message)


def drawing(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    inner = doc.blocks.new("CURVES", base_point=(1, 1, 0))
    inner.add_circle((2, 3), 1.5)
    inner.add_arc((0, 0), 4, 300, 45, dxfattribs={"extrusion": (0, 0, -1)})
    inner.add_ellipse((1, 0, 0), (3, 1, 0), 0.4, 0.5, 4.0)
    outer = doc.blocks.new("NEST")
    outer.add_blockref("CURVES", (5, 0), dxfattribs={
        "xscale": -3, "yscale": 3, "zscale": 3, "rotation": 30})
    outer.add_circle((0, 0, 2), 2, dxfattribs={"extrusion": (1, 1, 1)})
    msp.add_circle((10, 10, 1), 7)
    msp.add_arc((1, 2, 3), 5, 170, 10, dxfattribs={"extrusion": (0.3, -0.4, 0.8)})
    msp.add_ellipse((0, 0, 5), (0, 6, 8), 0.25)
    msp.add_ellipse((2, 2, 2), (5, 0, 0), 0.6, 5.5, 1.0,
                    dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_blockref("NEST", (100, 50, 0), dxfattribs={
        "xscale": 0.5, "yscale": 0.5, "zscale": 0.5, "rotation": 200,
        "extrusion": (0, 0.6, 0.8)})
    msp.add_blockref("CURVES", (-40, 0, 0), dxfattribs={"xscale": 1, "yscale": -1})
    doc.saveas(path)
    return doc


def expected_curves(doc, blocks=True):
    """ezdxf's curves in the order the converter writes them, those of the
    blocks that references place too with blocks."""
    curves = []

    def walk(entities):
        for entity in entities:
            kind = entity.dxftype()
            if kind in ("CIRCLE", "ARC", "ELLIPSE"):
                curves.append(entity)
            elif kind == "INSERT" and blocks:
                # Each cell of a multiple reference, rows outer and columns
                # inner, as the converter writes them.
                for cell in entity.multi_insert():
                    walk(cell.virtual_entities())

    walk(doc.modelspace())
    return curves


def convert(converter, path, folder, *options):
    """The converter's rows of the curves, a list per curve."""
    base = os.path.join(folder, "out")
    result = subprocess.run(
        [converter, "--line-ends=any", "--world", "--curves=%g" % TOLERANCE,
         "--columns=entity,x,y,z,cx,cy,cz,closed", *options, "-o", base, path],
        capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s: converter failed: %s" % (os.path.basename(path), result.stderr))
        return []
    with open(base + ".csv", "rb") as csv:
        lines = csv.read().decode("ascii").split("\r\n")
    assert lines[0] == '"Entity","X","Y","Z","CX","CY","CZ","Closed"', lines[0]
    groups, current = [], []
    for line in lines[1:-1]:
        fields = line.split(",")
        if fields[0] == '""':
            groups.append(current)
            current = []
        else:
            # Rows of other entities (the polylines of real drawings) have
            # no centre.
            centre = None if fields[4] == '""' else Vec3(*map(float, fields[4:7]))
            current.append((fields[0].strip('"'), Vec3(*map(float, fields[1:4])), centre, fields[7]))
    return [g for g in groups if g and g[0][0] in ("CIRCLE", "ARC", "ELLIPSE")]


def check_curves(where, expected, groups):
    if len(groups) != len(expected):
        fail("%s: %d curves written, ezdxf has %d" % (where, len(groups), len(expected)))
    for number, (entity, rows) in enumerate(zip(expected, groups)):
        label = "%s %d" % (where, number)
        if entity.dxftype() == "ELLIPSE":
            check_ellipse(label, entity, rows)
        else:
            check_circle(label, entity, rows)
    return min(len(groups), len(expected))


def check_corpus(converter, corpus_dir, folder):
    drawings = curves = 0
    for name in sorted(os.listdir(corpus_dir)):
        path = os.path.join(corpus_dir, name)
        if not name.endswith(".dxf"):
            continue
        try:
            doc = ezdxf.readfile(path)
        except Exception:  # ezdxf cannot read it
            continue
        try:
            expected, options = expected_curves(doc), ["--blocks"]
        except Exception:  # ezdxf cannot expand one of its references: the curves of the model space
            expected, options = expected_curves(doc, blocks=False), []
        if not expected:
            continue
        curves += check_curves(name, expected, convert(converter, path, folder, "--space=model", *options))
        drawings += 1
    print("corpus: %d curves of %d drawings checked" % (curves, drawings))


def check_circle(number, entity, rows):
    ocs = entity.ocs()
    center = entity.dxf.center
    radius = entity.dxf.radius
    world_center = ocs.to_wcs(center)
    points = [point for _, point, _, _ in rows]
    own = [ocs.from_wcs(point) for point in points]
    for p in own:
        if abs(math.hypot(p.x - center.x, p.y - center.y) - radius) > 1e-9 * radius or \
                abs(p.z - center.z) > 1e-9 * max(1.0, radius):
            fail("%s: %s point %s off the curve" % (number, entity.dxftype(), p))
            return
    for a, b in zip(points, points[1:]):
        half = a.distance(b) / 2.0
        sagitta = radius - math.sqrt(max(radius * radius - half * half, 0.0))
        if sagitta > TOLERANCE * (1 + 1e-9):
            fail("%s: chord strays %g" % (number, sagitta))
            return
    if entity.dxftype() == "CIRCLE":
        if not (points[0].isclose(points[-1], abs_tol=0) and rows[0][3] == "1"):
            fail("%s: circle not closed" % number)
    else:
        ends = {tuple(round(c, 7) for c in e) for e in entity.vertices(
            [entity.dxf.start_angle, entity.dxf.end_angle])}
        got = {tuple(round(c, 7) for c in p) for p in (points[0], points[-1])}
        if ends != got:
            fail("%s: arc ends %s, expected %s" % (number, got, ends))
    for _, _, centre, _ in rows:
        if not centre.isclose(world_center, abs_tol=1e-9 * max(1.0, world_center.magnitude)):
            fail("%s: centre %s, expected %s" % (number, centre, world_center))
            return


def check_ellipse(number, entity, rows):
    tool = entity.construction_tool()
    center, major, minor = tool.center, tool.major_axis, tool.minor_axis
    points = [point for _, point, _, _ in rows]
    params = []
    for p in points:
        d = p - center
        u = d.dot(major) / major.magnitude_square
        v = d.dot(minor) / minor.magnitude_square
        rest = d - major * u - minor * v
        if abs(u * u + v * v - 1.0) > 1e-9 or rest.magnitude > 1e-9 * major.magnitude:
            fail("%s: ellipse point %s off the curve" % (number, p))
            return
        params.append(math.atan2(v, u))
    for k in range(len(points) - 1):
        t0, t1 = params[k], params[k + 1]
        if t1 < t0:
            t1 += 2 * math.pi
        mid = center + major * math.cos((t0 + t1) / 2) + minor * math.sin((t0 + t1) / 2)
        a, b = points[k], points[k + 1]
        chord = b - a
        across = (mid - a).cross(chord).magnitude / chord.magnitude
        if across > TOLERANCE * (1 + 1e-9):
            fail("%s: ellipse chord strays %g" % (number, across))
            return
    whole = math.isclose(abs(tool.param_span), 2 * math.pi) or tool.param_span == 0
    if whole != (rows[0][3] == "1"):
        fail("%s: ellipse closed flag %s" % (number, rows[0][3]))
    if not whole:
        ends = {tuple(round(c, 7) for c in e) for e in (tool.start_point, tool.end_point)}
        got = {tuple(round(c, 7) for c in p) for p in (points[0], points[-1])}
        if ends != got:
            fail("%s: ellipse ends %s, expected %s" % (number, got, ends))
    if not rows[0][2].isclose(center, abs_tol=1e-9 * max(1.0, center.magnitude)):
        fail("%s: ellipse centre %s, expected %s" % (number, rows[0][2], center))


def main():
    converter = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "curves.dxf")
        doc = drawing(path)
        expected = expected_curves(doc)
        groups = convert(converter, path, folder, "--blocks")
        check_curves("curves.dxf", expected, groups)
        # A tolerance far finer than the drawing asks for more rows than the
        # limit: refused at once, no CSV left.
        base = os.path.join(folder, "fine")
        result = subprocess.run(
            [converter, "--line-ends=any", "--curves=1e-300", "-o", base, path],
            capture_output=True, text=True, timeout=60)
        if result.returncode != 1 or os.path.exists(base + ".csv"):
            fail("a tolerance of 1e-300 was not refused: " + result.stderr)
        if len(sys.argv) > 2:
            check_corpus(converter, sys.argv[2], folder)
    print("%d curves checked, %d failures" % (len(groups), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
