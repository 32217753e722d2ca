#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, after
# installing what is missing. Also checks the formatting of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

# Windows: the mingw-w64 cross build, its tests under wine, and the zip for
# users (build/mingw/vernolak-VERSION-win64.zip).
echo "== Windows build (mingw-w64, tests under wine)"
cmake --preset mingw
cmake --build --preset mingw
ctest --preset mingw
cpack --preset mingw

if [ -d .git ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    echo "Formatting: clean"
fi
