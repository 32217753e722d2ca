#!/usr/bin/env python3
"""The drawing's names decoded in its code page, against ezdxf.

ezdxf saves drawings in cp932, cp1251, gbk, cp1252 (names it cannot encode
become \\U+ escapes) and UTF-8 with their $DWGCODEPAGE and $ACADVER set;
each references blocks that the drawing lacks, and the converter's warning
(--blocks) must name them as ezdxf reads them back. Then --encoding
overrides the drawing's own page, and bytes that are no character of the
page are told in a warning naming it.

Usage: code_pages_ezdxf_test.py CONVERTER
Exits with 77 (skipped) when ezdxf is not installed.
"""

import os
import re
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    print("skipped: the Python module ezdxf (Debian python3-ezdxf) is not installed")
    sys.exit(77)

failures = []

# version, $DWGCODEPAGE, the codec ezdxf saves in, the names of the blocks
CASES = [
    ("R2000", "ANSI_932", "cp932", ["建物～①", "ｶﾀｶﾅ表示", "十字路ソ"]),
    ("R2000", "ansi_932", "cp932", ["既存建物"]),
    ("R2000", "ANSI_1251", "cp1251", ["Слой", "Граница участка"]),
    ("R2004", "ANSI_936", "gbk", ["道路€", "等高线"]),
    ("R2000", "ANSI_1252", "cp1252", ["Café", "建物", "도로"]),
    ("R2010", "ANSI_1252", "utf-8", ["도로 ü", "建物😀"]),
]


def layer_names(names, codec):
    def encodable(name):
        try:
            name.encode(codec)
            return True
        except UnicodeEncodeError:
            return False
    return [name for name in names if encodable(name)]


def drawing(folder, index, version, codepage, codec, names):
    doc = ezdxf.new(version)
    if codec != "utf-8":
        doc.encoding = codec  # saved in it, $DWGCODEPAGE naming it
    msp = doc.modelspace()
    for i, name in enumerate(names):
        msp.add_blockref(name, (i, 0))
    # Polylines on layers of the same names (those the page holds: ezdxf
    # escapes no layer name), one of them in a block.
    for i, name in enumerate(layer_names(names, codec)):
        doc.layers.add(name)
        msp.add_lwpolyline([(i, 0), (i, 1)], dxfattribs={"layer": name})
    block = doc.blocks.new("PLACED")
    block.add_polyline2d([(0, 0), (1, 1)])
    msp.add_blockref("PLACED", (5, 5), dxfattribs={"layer": layer_names(names, codec)[-1]})
    path = os.path.join(folder, f"names{index}.dxf")
    doc.saveas(path)
    data = open(path, "rb").read()
    written = b"$DWGCODEPAGE\n  3\n" + doc.header["$DWGCODEPAGE"].encode("ascii") + b"\n"
    assert written in data, "ezdxf wrote no $DWGCODEPAGE"
    wanted = b"$DWGCODEPAGE\n  3\n" + codepage.encode("ascii") + b"\n"
    open(path, "wb").write(data.replace(written, wanted))
    # ezdxf reads the names back as the drawing holds them; the \\U+
    # escapes it wrote for what the page lacks stay escapes there
    unescape = lambda text: re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)),
                                   text)
    read = [unescape(e.dxf.name) for e in ezdxf.readfile(path).modelspace().query("INSERT")
            if e.dxf.name != "PLACED"]
    return path, read


def warnings(converter, path, folder, *options):
    env = dict(os.environ, LC_ALL="C", LANG="C", LC_MESSAGES="")
    result = subprocess.run(
        [converter, "--line-ends=any", "--blocks", *options, "-o",
         os.path.join(folder, "out"), path],
        capture_output=True, env=env)
    if result.returncode != 0:
        failures.append(f"{path}: exit status {result.returncode}")
    return result.stderr.decode("utf-8")


def csv_layers(converter, path, folder, *options):
    """The layer column of the CSV, each polyline's once."""
    base = os.path.join(folder, "layers")
    result = subprocess.run([converter, "--line-ends=any", "--lwpolyline", "--columns=layer,x,y",
                             *options, "-o", base, path], capture_output=True)
    if result.returncode != 0:
        failures.append(f"{path}: exit status {result.returncode}")
        return None
    rows = open(base + ".csv", "rb").read().decode("utf-8").split("\r\n")[1:-1]
    layers = []
    first = True
    for row in rows:
        if row == '"","",""':
            first = True
        elif first:
            layers.append(row.split(",")[0].strip('"'))
            first = False
    return layers


def missing_names(stderr):
    match = re.search(r"references to blocks that do not exist write nothing: (.*)", stderr)
    return re.findall(r'"([^"]*)"', match.group(1)) if match else None


def expect(label, got, want):
    if got != want:
        failures.append(label)
        print("FAIL", label, repr(got)[:200], "expected", repr(want)[:200])


def main():
    converter = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for index, (version, codepage, codec, names) in enumerate(CASES):
            path, read = drawing(folder, index, version, codepage, codec, names)
            expect(f"{codepage} {codec}: ezdxf", read, names)
            stderr = warnings(converter, path, folder)
            expect(f"{version} {codepage} {codec}", missing_names(stderr), names)
            expect(f"{version} {codepage} {codec}: no undecodable", "U+FFFD" in stderr, False)
            # The layer column, in the classic reading and as the drawing comes.
            layers = layer_names(names, codec)
            expect(f"{version} {codepage} {codec}: layers", csv_layers(converter, path, folder),
                   layers)
            expect(f"{version} {codepage} {codec}: layers --blocks",
                   csv_layers(converter, path, folder, "--blocks"), layers + [layers[-1]])

        # The Shift-JIS drawing read as given pages: the override wins over
        # $DWGCODEPAGE; in UTF-8 its bytes do not decode, and the warning
        # names the page and counts them.
        path, _ = drawing(folder, 10, "R2000", "ANSI_932", "cp932", ["建物"])
        raw = "建物".encode("cp932")
        for name, codec in [("shift_jis", "cp932"), ("cp1251", "cp1251"), ("GBK", "gbk")]:
            stderr = warnings(converter, path, folder, f"--encoding={name}")
            expect(f"--encoding={name}", missing_names(stderr),
                   [raw.decode(codec, errors="replace")])
        stderr = warnings(converter, path, folder, "--encoding=utf-8")
        expect("--encoding=utf-8", missing_names(stderr), [raw.decode("utf-8", errors="replace")])
        expect("--encoding=utf-8 warning",
               bool(re.search(r"\d+ byte sequences in its names are no character of code page UTF-8",
                              stderr)), True)

        # An unknown name is a usage error that lists the names.
        result = subprocess.run([converter, "--encoding=klingon", path], capture_output=True,
                                env=dict(os.environ, LC_ALL="C"))
        expect("unknown --encoding", (result.returncode, b"ANSI_932" in result.stderr),
               (2, True))

        # A name of thousands of bytes, cut off inside a double-byte
        # character at the end of its line.
        long_name = "建" * 5000
        doc = ezdxf.new("R2000")
        doc.encoding = "cp932"
        doc.modelspace().add_blockref(long_name, (0, 0))
        path = os.path.join(folder, "long.dxf")
        doc.saveas(path)
        data = open(path, "rb").read().replace(long_name.encode("cp932"),
                                               long_name.encode("cp932") + b"\x8c")
        open(path, "wb").write(data)
        stderr = warnings(converter, path, folder)
        expect("long name", missing_names(stderr), [long_name + "\ufffd"])
        expect("long name warning", "1 byte sequence in its names is no character of code "
               "page ANSI_932" in stderr, True)

    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all code page cases agree with ezdxf")
    return 0


if __name__ == "__main__":
    sys.exit(main())
