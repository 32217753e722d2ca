#!/usr/bin/env python3
"""Rows of the corpus drawings with and without each option that reads more
kinds of entities: for each option, the vertex rows the whole corpus gives
without it and with it, the drawings whose CSV it changes, and the drawings
that give the most rows more.

    bench/corpus_kinds.py [--convert build/release/cli/vernolak-convert]
                          [--corpus ../shared/corpus/dxf] [--blocks] [-v]

A vertex row is a row that does not start with a quotation mark (the header
and the separator rows do). Each reading is one batch run of the converter
over the whole corpus. With --blocks every reading also expands block
references (--blocks --world), so the kinds inside blocks count too.

Without --blocks the rows "without" come from the classic reading and the
rows "with" from the reading of entities as they come, which any of these
options asks for: a polyline fitted as a spline then gives its fitted
vertices alone, without its frame's control points, so a drawing can give
fewer rows with an option than without. With --blocks both sides are read
as they come and the difference is the option's alone.
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent

KINDS = [
    ("LINE", ["--lines"]),
    ("POINT", ["--points"]),
    ("CIRCLE/ARC/ELLIPSE", ["--curves=0.01"]),
    ("TEXT/MTEXT", ["--texts"]),
    ("INSERT", ["--inserts"]),
    ("all five", ["--lines", "--points", "--curves=0.01", "--texts", "--inserts"]),
]


def vertex_rows(csv):
    return sum(1 for line in csv.split(b"\n")[1:] if line and not line.startswith(b'"'))


def reading(convert, drawings, options, work):
    """The vertex rows of each drawing for these options (None: the
    converter refused the option or failed on the drawing)."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    run = subprocess.run([convert, "-q", "--decimal-separator=.", "--lwpolyline", *options,
                          f"--output-dir={folder}", *map(str, drawings)], capture_output=True)
    if run.returncode == 2:  # a usage error: this build has no such option
        shutil.rmtree(folder)
        return None
    rows = {}
    for drawing in drawings:
        csv = folder / (drawing.stem + ".csv")
        rows[drawing.name] = vertex_rows(csv.read_bytes()) if csv.exists() else None
    shutil.rmtree(folder)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--convert", default=str(ROOT / "build/release/cli/vernolak-convert"))
    parser.add_argument("--corpus", default=str(ROOT.parent / "shared/corpus/dxf"))
    parser.add_argument("--blocks", action="store_true")
    parser.add_argument("-v", action="store_true", help="every drawing the option changes")
    args = parser.parse_args()
    drawings = sorted(p for p in pathlib.Path(args.corpus).iterdir() if p.suffix.lower() == ".dxf")
    base_options = ["--blocks", "--world"] if args.blocks else []
    with tempfile.TemporaryDirectory() as work:
        base = reading(args.convert, drawings, base_options, work)
        print(f"{len(drawings)} drawings; every reading with --lwpolyline {' '.join(base_options)}".rstrip())
        print("| kind | option | rows without | rows with | drawings changed | most rows more |")
        print("|---|---|---:|---:|---:|---|")
        for kind, options in KINDS:
            rows = reading(args.convert, drawings, base_options + options, work)
            if rows is None:
                print(f"| {kind} | `{' '.join(options)}` | | | | (not in this build) |")
                continue
            changed = {n: (base[n] or 0, rows[n] or 0) for n in rows if rows[n] != base[n]}
            top = sorted(changed.items(), key=lambda item: item[1][0] - item[1][1])[:3]
            without = sum(r or 0 for r in base.values())
            with_option = sum(r or 0 for r in rows.values())
            most = ", ".join(f"{pathlib.Path(n).stem} {a}→{b}" for n, (a, b) in top)
            print(f"| {kind} | `{' '.join(options)}` | {without:,} | {with_option:,} | {len(changed)} | {most} |")
            if args.v:
                for name, (a, b) in sorted(changed.items()):
                    print(f"|   | {name} | {a:,} | {b:,} | | |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
