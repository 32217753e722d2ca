#!/usr/bin/env bash
# Two converters on the same drawing, paired: A (a baseline, such as a build
# of an earlier commit) against B (this tree's build), in alternating order,
# each CSV checked against the generator's. Prints the medians of the wall
# time and of the user CPU time of each, and the ratios A / B.
# Usage: bench/ab.sh A-CONVERT B-CONVERT [-n RUNS] [-s SIZE] [--block-size=N]
#                    [--emulator CMD] [-v]
#   A-CONVERT, B-CONVERT  the two vernolak-convert programs (or, with
#                  --emulator, programs the emulator runs, such as aarch64 ones)
#   -s SIZE        drawing size (default 200M; k, M, G = powers of 1000)
#   --block-size=N passed to both (default: the converter's 1 MiB blocks)
#   --emulator CMD run both under CMD (such as "qemu-aarch64 -L /usr/aarch64-linux-gnu")
#   -v             print every run
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT="$ROOT/bench/out"
BUILD="$ROOT/build/release"
RUNS=5
SIZE=200M
SEED=20240611
BLOCK=()
EMULATOR=""
VERBOSE=0

die() { echo "ab.sh: $*" >&2; exit 1; }

[ $# -ge 2 ] || { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
A=$(realpath "$1")
B=$(realpath "$2")
shift 2
while [ $# -gt 0 ]; do
    case "$1" in
        -n) RUNS=$2; shift 2 ;;
        -s) SIZE=$2; shift 2 ;;
        --block-size=*) BLOCK=("$1"); shift ;;
        --emulator) EMULATOR=$2; shift 2 ;;
        -v) VERBOSE=1; shift ;;
        *) die "unknown argument: $1" ;;
    esac
done
[[ "$RUNS" =~ ^[1-9][0-9]*$ ]] || die "-n needs a positive number"
# Under an emulator the programs need not be executable themselves (node's .js).
for tool in "$A" "$B"; do
    if [ -n "$EMULATOR" ]; then [ -f "$tool" ]; else [ -x "$tool" ]; fi || die "missing $tool"
done

if [ ! -f "$BUILD/build.ninja" ]; then
    (cd "$ROOT" && cmake --preset release >/dev/null) || die "cmake --preset release failed"
fi
cmake --build "$BUILD" --target vernolak-gen-drawing vernolak-measure >/dev/null ||
    die "cannot build the tools in $BUILD"
GEN="$BUILD/bench/vernolak-gen-drawing"
MEASURE="$BUILD/bench/vernolak-measure"
mkdir -p "$OUT"

# shellcheck source=bench/common.sh
. "$ROOT/bench/common.sh"

dxf="$OUT/batch-$SIZE.dxf"
if [ ! -f "$dxf" ] || [ ! -f "${dxf%.dxf}.expected.csv" ]; then
    echo "generating $dxf ..." >&2
    "$GEN" --quiet --seed="$SEED" --csv="${dxf%.dxf}.expected.csv" "$SIZE" "$dxf"
fi
cat "$dxf" >/dev/null

# shellcheck disable=SC2206
emulator=($EMULATOR)
for which in A B; do : >"$OUT/ab-$which.wall"; : >"$OUT/ab-$which.user"; done
: >"$OUT/ab.paired"
for ((run = 1; run <= RUNS; run++)); do
    order="A B"
    ((run % 2 == 0)) && order="B A"
    for which in $order; do
        convert=$A
        [ "$which" = B ] && convert=$B
        rm -f "$OUT/ab-out.csv"
        m="$OUT/ab-measure.txt"
        "$MEASURE" -o "$m" -- "${emulator[@]}" "$convert" --decimal-separator=. "${BLOCK[@]}" \
            -o "$OUT/ab-out" "$dxf" >/dev/null || die "$which failed"
        cmp -s "$OUT/ab-out.csv" "${dxf%.dxf}.expected.csv" || die "run $run: $which: wrong CSV"
        field wall_s "$m" >>"$OUT/ab-$which.wall"
        field user_s "$m" >>"$OUT/ab-$which.user"
        if [ "$VERBOSE" = 1 ]; then echo "  run $run $which: $(cat "$m")" >&2; fi
    done
    # This run's ratio A / B of the wall time.
    paste <(tail -n 1 "$OUT/ab-A.wall") <(tail -n 1 "$OUT/ab-B.wall") |
        awk '{ print $1 / $2 }' >>"$OUT/ab.paired"
done
rm -f "$OUT/ab-out.csv"

wallA=$(median <"$OUT/ab-A.wall")
wallB=$(median <"$OUT/ab-B.wall")
userA=$(median <"$OUT/ab-A.user")
userB=$(median <"$OUT/ab-B.user")
paired=$(median <"$OUT/ab.paired")
echo "A: $A"
echo "B: $B"
echo "drawing $SIZE, medians of $RUNS runs each, alternating order, warm page cache${EMULATOR:+, under $EMULATOR}"
printf '  wall: A %.3f s, B %.3f s: B is %.2f x as fast (paired median %.2f x)\n' \
    "$wallA" "$wallB" "$(awk -v a="$wallA" -v b="$wallB" 'BEGIN { print a / b }')" "$paired"
printf '  user CPU: A %.3f s, B %.3f s: B takes %.2f x the user CPU of A\n' \
    "$userA" "$userB" "$(awk -v a="$userA" -v b="$userB" 'BEGIN { print b / a }')"
printf '  load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
