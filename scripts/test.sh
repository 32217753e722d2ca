#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, after
# installing what is missing. Also checks the formatting of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

# The engine and converter suites once more, with the fuzz targets' corpus
# replays, under the address and undefined-behaviour sanitizers.
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

if [ -d .git ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    echo "Formatting: clean"
fi
