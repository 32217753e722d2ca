#!/usr/bin/env python3
"""Checks that the engine's wings stand in their order.

Each wing may include only its own headers and those of the wings beneath it,
and its CMake library (vernolak_<wing>, in the wing's CMakeLists.txt) may link
only wings beneath it. The order, from the bottom:

  numbers    the number types, the coordinate parse, the number text, the
             engine's own trigonometry
  text       the code pages and the decoder of the drawing's texts
  words      engine/conversion_options.h, row_observer.h and row_words.h: what a
             run is asked and what it reports, shared by every wing above
  files      the platform file layer and IoFailure
  geometry   points, transforms, bulge arcs, NURBS splines (knows no entity)
  output     the CSV writer
  reading    lines, group pairs, the entity readers, the entities' data
  expansion  entities placed as rows, the block library
  run        the rest of engine/: the run, the reading as it comes, the
             warnings rule

Prints every include or link that runs upward (or sideways into a wing of
the same rank, of which there is none) and exits 1 if there is any. With
--list, prints the includes between wings, counted, and exits 0.

Usage: python3 scripts/check_engine_wings.py [--list] [SOURCE_DIR]
"""
import collections
import pathlib
import re
import sys

ORDER = ["numbers", "text", "words", "files", "geometry", "output", "reading", "expansion", "run"]
RANK = {wing: rank for rank, wing in enumerate(ORDER)}
WORDS = {"conversion_options.h", "conversion_options.cpp", "row_observer.h", "row_words.h", "row_words.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine/[^"]+)"', re.M)
USES = re.compile(r"vernolak_engine_wing\(\s*(\w+)(.*?)\)", re.S)


def wing_of(relative):
    """The wing of a path under engine/ ('engine/reading/x.h' -> 'reading')."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) == 2:
        return "words" if parts[1] in WORDS else "run"
    if parts[1] in RANK:
        return parts[1]
    raise SystemExit(f"{relative}: in no wing (add its folder to ORDER)")


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    engine = root / "engine"
    faults = []
    between = collections.Counter()
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(root).as_posix()
        source_wing = wing_of(relative)
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if not (root / included).exists():
                faults.append(f"{relative}: includes {included}, which does not exist")
                continue
            target_wing = wing_of(included)
            if target_wing == source_wing:
                continue
            between[(source_wing, target_wing)] += 1
            if RANK[target_wing] >= RANK[source_wing]:
                faults.append(f"{relative} ({source_wing}): includes {included} ({target_wing}), "
                              "which is not beneath it")
    for cmake in sorted(engine.rglob("CMakeLists.txt")):
        for name, rest in USES.findall(cmake.read_text(encoding="utf-8")):
            wing = {"engine_words": "words", "engine": "run"}.get(name, name)
            if wing not in RANK:
                faults.append(f"{cmake.relative_to(root)}: library of no wing: {name}")
                continue
            uses = re.search(r"\bUSES\b([^)]*)", rest)
            for used in uses.group(1).split() if uses else []:
                used_wing = {"engine_words": "words"}.get(used, used)
                if used_wing not in RANK or RANK[used_wing] >= RANK[wing]:
                    faults.append(f"{cmake.relative_to(root)}: {name} links {used}, "
                                  "which is not beneath it")
    if listing:
        for (source, target), count in sorted(between.items(),
                                              key=lambda i: (RANK[i[0][0]], RANK[i[0][1]])):
            direction = "up" if RANK[target] >= RANK[source] else "down"
            print(f"{source:>9} -> {target:<9} {count:3} {direction}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if listing:
        return 0
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
