#!/usr/bin/env python3
"""Makes ui/win32/main_icon.ico, the Windows form of the program's icon, from
ui/qt/main_icon.xpm: one 32 x 32 image with 16 colours (4 bits per pixel, the
standard 16-colour palette) and a transparency mask. Run it again after
changing the picture and commit both files.

    scripts/make_icon.py [XPM] [ICO]
"""
import re
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The 16 colours of the standard Windows palette, in its order.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(path):
    rows = re.findall(r'"([^"]*)"', path.read_text())
    width, height, colours, chars = map(int, rows[0].split()[:4])
    table = {}
    for row in rows[1:1 + colours]:
        key, value = row[:chars], row[chars:].split()
        colour = value[value.index("c") + 1]
        table[key] = None if colour == "None" else int(colour.lstrip("#"), 16)
    pixels = rows[1 + colours:1 + colours + height]
    return width, height, [[table[line[x * chars:(x + 1) * chars]] for x in range(width)]
                           for line in pixels]


def make_ico(width, height, image):
    xor, mask = bytearray(), bytearray()
    and_stride = ((width + 31) // 32) * 4
    for row in reversed(image):  # bitmaps are stored bottom-up
        xor_row = bytearray()
        for x in range(0, width, 2):
            pair = [0 if c is None else PALETTE.index(c) for c in row[x:x + 2]]
            xor_row.append(pair[0] << 4 | pair[1])
        xor += xor_row + bytes(-len(xor_row) % 4)
        bits = 0
        for c in row:
            bits = bits << 1 | (c is None)
        mask += bits.to_bytes(width // 8, "big") + bytes(and_stride - width // 8)
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, c >> 8 & 0xFF, c >> 16, 0) for c in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    image_bytes = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", width, height, 16, 0, 1, 4, len(image_bytes), 6 + 16)
    return directory + image_bytes


def main():
    xpm = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "ui/qt/main_icon.xpm"
    ico = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "ui/win32/main_icon.ico"
    width, height, image = read_xpm(xpm)
    if (width, height) != (32, 32):
        sys.exit(f"{xpm}: the icon must be 32 x 32 pixels, not {width} x {height}")
    ico.write_bytes(make_ico(width, height, image))
    print(f"Wrote {ico}")


if __name__ == "__main__":
    main()
