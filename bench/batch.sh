#!/usr/bin/env bash
# The command-line converter at batch speed, against baselines measured in the
# same runs (see bench/README.md):
#   1. one 200 MB drawing: the default 1 MiB CSV blocks against the window's
#      128-byte writes (--block-size=128);
#   2. eight 25 MB drawings: -j 2 against -j 1.
# Usage: bench/batch.sh [-n RUNS] [--build-dir DIR] [--no-build] [-v]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT="$ROOT/bench/out"
BUILD="$ROOT/build/release"
RUNS=5
SEED=20240611
DO_BUILD=1
VERBOSE=0

die() { echo "batch.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
    case "$1" in
        -n) RUNS=$2; shift 2 ;;
        --build-dir) BUILD=$(cd "$2" && pwd); shift 2 ;;
        --no-build) DO_BUILD=0; shift ;;
        -v) VERBOSE=1; shift ;;
        -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) die "unknown argument: $1 (see --help)" ;;
    esac
done
[[ "$RUNS" =~ ^[1-9][0-9]*$ ]] || die "-n needs a positive number"

if [ "$DO_BUILD" = 1 ]; then
    if [ ! -f "$BUILD/build.ninja" ]; then
        [ "$BUILD" = "$ROOT/build/release" ] || die "$BUILD is not a configured build folder"
        (cd "$ROOT" && cmake --preset release >/dev/null) || die "cmake --preset release failed"
    fi
    cmake --build "$BUILD" --target vernolak-gen-drawing vernolak-measure vernolak-convert \
        >/dev/null || die "cannot build in $BUILD"
fi
GEN="$BUILD/bench/vernolak-gen-drawing"
MEASURE="$BUILD/bench/vernolak-measure"
CONVERT="$BUILD/cli/vernolak-convert"
for tool in "$GEN" "$MEASURE" "$CONVERT"; do [ -x "$tool" ] || die "missing $tool"; done
mkdir -p "$OUT"

# A drawing and the CSV it must give, generated again only when missing.
drawing() {
    local size=$1 seed=$2 dxf=$3
    if [ ! -f "$dxf" ] || [ ! -f "${dxf%.dxf}.expected.csv" ]; then
        echo "generating $dxf ..." >&2
        "$GEN" --quiet --seed="$seed" --csv="${dxf%.dxf}.expected.csv" "$size" "$dxf"
    fi
}

# shellcheck source=bench/common.sh
. "$ROOT/bench/common.sh"

# Runs a command once under the measure tool; appends its wall time to $1.
timed() {
    local results=$1 label=$2
    shift 2
    local m="$OUT/batch-measure.txt"
    "$MEASURE" -o "$m" -- "$@" >/dev/null || die "$label failed: $*"
    field wall_s "$m" >>"$results"
    if [ "$VERBOSE" = 1 ]; then echo "  $label: $(cat "$m")" >&2; fi
}

# --- 1. one large drawing: 1 MiB blocks against 128-byte writes ---------------
big="$OUT/batch-200M.dxf"
drawing 200M "$SEED" "$big"
cat "$big" >/dev/null
large_res="$OUT/batch-large.runs"
small_res="$OUT/batch-small.runs"
: >"$large_res"
: >"$small_res"
for ((run = 1; run <= RUNS; run++)); do
    order="large small"
    ((run % 2 == 0)) && order="small large"
    for which in $order; do
        rm -f "$OUT/batch-out.csv"
        if [ "$which" = large ]; then
            timed "$large_res" "1 MiB blocks, run $run" "$CONVERT" --decimal-separator=. \
                -o "$OUT/batch-out" "$big"
        else
            timed "$small_res" "128-byte blocks, run $run" "$CONVERT" --decimal-separator=. \
                --block-size=128 -o "$OUT/batch-out" "$big"
        fi
        cmp -s "$OUT/batch-out.csv" "${big%.dxf}.expected.csv" || die "run $run: $which: wrong CSV"
    done
done
rm -f "$OUT/batch-out.csv"
large=$(median <"$large_res")
small=$(median <"$small_res")

# --- 2. eight drawings: -j 2 against -j 1 --------------------------------------
many=()
for i in 1 2 3 4 5 6 7 8; do
    drawing 25M $((SEED + i)) "$OUT/batch-25M-$i.dxf"
    many+=("$OUT/batch-25M-$i.dxf")
done
cat "${many[@]}" >/dev/null
j1_res="$OUT/batch-j1.runs"
j2_res="$OUT/batch-j2.runs"
: >"$j1_res"
: >"$j2_res"
mkdir -p "$OUT/batch-csv"
for ((run = 1; run <= RUNS; run++)); do
    order="1 2"
    ((run % 2 == 0)) && order="2 1"
    for jobs in $order; do
        rm -f "$OUT"/batch-csv/*.csv
        res=$j1_res
        [ "$jobs" = 2 ] && res=$j2_res
        timed "$res" "-j $jobs, run $run" "$CONVERT" --decimal-separator=. -j "$jobs" \
            --output-dir="$OUT/batch-csv" "${many[@]}"
        for dxf in "${many[@]}"; do
            name=$(basename "${dxf%.dxf}")
            cmp -s "$OUT/batch-csv/$name.csv" "${dxf%.dxf}.expected.csv" ||
                die "run $run: -j $jobs: wrong CSV for $name"
        done
    done
done
rm -f "$OUT"/batch-csv/*.csv
j1=$(median <"$j1_res")
j2=$(median <"$j2_res")

echo
echo "vernolak-convert at batch speed: medians of $RUNS runs each, alternating order,"
echo "warm page cache, $(nproc) processors; every CSV checked against the generator's"
printf '  200 MB drawing: 128-byte writes %.3f s, 1 MiB blocks %.3f s: %.2f x (goal 2.5 x)\n' \
    "$small" "$large" "$(awk -v a="$small" -v b="$large" 'BEGIN { print a / b }')"
printf '  8 x 25 MB drawings: -j 1 %.3f s, -j 2 %.3f s: %.2f x (goal 1.7 x)\n' \
    "$j1" "$j2" "$(awk -v a="$j1" -v b="$j2" 'BEGIN { print a / b }')"
