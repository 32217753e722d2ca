#!/usr/bin/env bash
# Runs a Windows program that shows windows under wine (scripts/wine-run.sh)
# on a virtual X server of its own (Xvfb, 1024 x 768). The prefix's wine
# server is waited for before the X server goes, so that no wine process
# outlives its display.
#   scripts/wine-run-display.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../build/wine-prefix}"
export WINEPREFIX
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    status=0
    "$0" "$@" || status=$?
    "'"$wineserver"'" -k 2>/dev/null || true
    exit $status' "$here/wine-run.sh" "$@"
