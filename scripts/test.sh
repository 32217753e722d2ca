#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, after
# installing what is missing. Also checks the formatting of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

# --- exactness without the x87 -------------------------------------------------
# The engine, the command line and their tests again, with the software
# extended arithmetic forced on this machine, and cross-built for 64-bit ARM
# (where long double is no x87 value) with the tests run under qemu-user.
for preset in software-extended aarch64; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# Windows (mingw-w64 cross build): the engine, converter, window logic and
# path tests under wine, the Win32 window's own tests in-process under wine
# on a virtual X server, and the zip for users
# (build/mingw/vernolak-VERSION-win64.zip).
echo "== Windows build (mingw-w64, tests under wine)"
cmake --preset mingw
cmake --build --preset mingw
ctest --preset mingw
cpack --preset mingw

# WebAssembly: the engine and converter suites under node, and the page
# (build/wasm/web/vernolak.html) in Chromium, Firefox and WebKit, its CSV
# files against the ci build's converter (label web).
echo "== WebAssembly build (emscripten; tests under node and in Chromium, Firefox and WebKit)"
cmake --preset wasm
cmake --build --preset wasm
ctest --preset wasm

# The engine and converter suites once more, with the fuzz targets' corpus
# replays, under the address and undefined-behaviour sanitizers.
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

if [ -e .git ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    echo "Formatting: clean"
fi
