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

# The Windows window (mingw-w64 cross build): its own tests in-process under
# wine on a virtual X server, and the window logic and path tests under wine.
echo "== Windows window (mingw-w64, tests under wine)"
cmake --preset mingw
cmake --build --preset mingw --target vernolak win32_window_tests window_logic_tests path_names_tests
ctest --preset mingw -j2 -R '^(win32_window_tests|WindowCommands\.|PathNames\.)'

if [ -e .git ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    echo "Formatting: clean"
fi
