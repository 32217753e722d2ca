# Helpers of the benchmark scripts (sourced by bench/run.sh and bench/batch.sh).

# The median of the numbers on standard input, one per line; nan for none.
median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "nan"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The value of NAME=VALUE in the measure tool's output file: field NAME FILE.
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" "$2"; }
