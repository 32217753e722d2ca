#!/usr/bin/python3
"""Every sequence of one or two bytes, decoded by the engine in each code
page, against python's codecs with errors="replace" (one U+FFFD for each
byte that starts no character) and Windows' own differences, listed here
apart from the table generator so that a slip there shows.

Usage: code_pages_python_test.py CODE_PAGE_DUMP
"""
import codecs
import subprocess
import sys

PAGES = {
    "ANSI_874": "cp874", "ANSI_932": "cp932", "ANSI_936": "gbk", "ANSI_949": "cp949",
    "ANSI_950": "cp950", "ANSI_1250": "cp1250", "ANSI_1251": "cp1251", "ANSI_1252": "cp1252",
    "ANSI_1253": "cp1253", "ANSI_1254": "cp1254", "ANSI_1255": "cp1255", "ANSI_1256": "cp1256",
    "ANSI_1257": "cp1257", "ANSI_1258": "cp1258", "ANSI_1361": "johab", "UTF-8": "utf-8",
}
# Windows' 936 has the euro sign at 0x80, where GBK has none.
WINDOWS = {"ANSI_936": {0x80: "\u20ac"}}


def windows_replace(differences):
    """python's "replace", except for the bytes that Windows decodes."""
    def handler(error):
        byte = error.object[error.start]
        if byte in differences:
            return differences[byte], error.start + 1
        return "\ufffd", error.end
    return handler


def main():
    dump = sys.argv[1]
    failures = 0
    for name, codec in PAGES.items():
        result = subprocess.run([dump, name], capture_output=True, check=True)
        got = result.stdout.split(b"\xff")[:-1]
        errors = f"vernolak-{name}"
        codecs.register_error(errors, windows_replace(WINDOWS.get(name, {})))
        sequences = [bytes([a]) for a in range(256)]
        sequences += [bytes([a, b]) for a in range(256) for b in range(256)]
        if len(got) != len(sequences):
            print(f"{name}: {len(got)} results for {len(sequences)} sequences")
            failures += 1
            continue
        for data, text in zip(sequences, got):
            want = data.decode(codec, errors=errors).encode("utf-8")
            if text != want:
                print(f"{name}: {data.hex()} gives {text.hex()}, python {want.hex()}")
                failures += 1
                break
        else:
            print(f"{name}: {len(sequences)} sequences as python's {codec}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
