#!/usr/bin/env bash
# Renders the program's icon, the 32 x 32 picture of ui/qt/main_icon.xpm, as
# the PNG files of the hicolor icon theme: 32 x 32 as drawn, and 48, 64, 128
# and 256 pixels square by nearest-neighbour scaling, so that every size shows
# the same pixel design. The PNG files are committed; run this again after
# the picture changes. Needs ImageMagick (Debian imagemagick).
set -euo pipefail
cd "$(dirname "$0")"

source_xpm=../../ui/qt/main_icon.xpm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The XPM file is also C++ source: drop the comment lines before "/* XPM */".
sed -n '/^\/\* XPM \*\//,$p' "$source_xpm" >"$work/main_icon.xpm"

for size in 32 48 64 128 256; do
    # -strip and the excluded chunks keep dates out, so an unchanged
    # picture renders to unchanged bytes.
    convert "$work/main_icon.xpm" -filter point -resize "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time "png32:vernolak-${size}.png"
done
