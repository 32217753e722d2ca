#!/usr/bin/env python3
"""Drawings for the memory of block references (CR LF, written as a stream).

    block_drawings.py KIND COUNT OUT.dxf

KIND:
  chain    COUNT blocks, each referring to the next; ENTITIES refers to the first
  placed   COUNT blocks of a three-vertex polyline each; ENTITIES refers to each once
  missing  COUNT INSERT entities in ENTITIES, each naming a block that does not exist
  lwworld  one LWPOLYLINE of COUNT vertices in ENTITIES (for --lwpolyline --world)
  lwbulge  the same with a bulge on every vertex (for --arcs too)
"""
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    kind, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(path, "w", newline="\r\n", buffering=1 << 20) as out:
        w = out.write
        w("0\nSECTION\n2\nBLOCKS\n")
        if kind == "chain":
            for i in range(count):
                w(f"0\nBLOCK\n2\nB{i}\n10\n0\n20\n0\n30\n0\n0\nINSERT\n2\nB{i + 1}\n10\n1\n20\n0\n30\n0\n0\nENDBLK\n")
        elif kind == "placed":
            for i in range(count):
                w(f"0\nBLOCK\n2\nB{i}\n10\n0\n20\n0\n30\n0\n0\nPOLYLINE\n66\n1\n70\n0\n"
                  f"0\nVERTEX\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n10\n{i}\n20\n0\n30\n0\n"
                  f"0\nVERTEX\n10\n{i}\n20\n1\n30\n0\n0\nSEQEND\n0\nENDBLK\n")
        w("0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
        if kind == "chain":
            w("0\nINSERT\n2\nB0\n10\n0\n20\n0\n30\n0\n")
        elif kind == "placed":
            for i in range(count):
                w(f"0\nINSERT\n2\nB{i}\n10\n{i}\n20\n{i}\n30\n0\n")
        elif kind == "missing":
            for i in range(count):
                w(f"0\nINSERT\n2\nNOWHERE{i}\n10\n0\n20\n0\n30\n0\n")
        elif kind in ("lwworld", "lwbulge"):
            w(f"0\nLWPOLYLINE\n90\n{count}\n70\n0\n")
            bulge = "42\n0.01\n" if kind == "lwbulge" else ""
            for i in range(count):
                w(f"10\n{i}.25\n20\n{i % 1000}.5\n{bulge}")
            w("38\n2.5\n210\n0\n220\n0.6\n230\n0.8\n")
        else:
            sys.exit(__doc__)
        w("0\nENDSEC\n0\nEOF\n")


if __name__ == "__main__":
    main()
