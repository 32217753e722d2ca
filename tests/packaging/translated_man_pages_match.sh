#!/usr/bin/env bash
# Checks each translated manual page source (scdoc) against the English page
# it translates: the same options, spelled the same way, and the same exit
# statuses. The English page is checked against --help itself, so an option
# added to the program fails here until every translation names it too.
# usage: translated_man_pages_match.sh ENGLISH.scd TRANSLATION.scd [ENGLISH.scd TRANSLATION.scd]...
set -euo pipefail

# Option words as man_page_matches_help.sh takes them: a - or -- at the start
# of a word, letters and hyphens, and a literal value after = but not a
# placeholder in capitals. scdoc's * and _ marks are dropped first. Words
# that follow Japanese text directly count too.
options_in() {
    tr -d '*_' <"$1" |
        grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z-]*(=[a-z]+)?' |
        sed -E 's/^[^-]*//' | sort -u
}
# The *N* entries of the exit status section, whatever its heading's language.
statuses_in() {
    sed -n '/^# \(EXIT STATUS\|終了ステータス\)$/,/^# /p' "$1" | grep -oE '^\*[0-9]+\*$' |
        tr -d '*' | sort -u
}
joined() { tr '\n' ' ' <<<"$1"; }

status=0
while [ $# -ge 2 ]; do
    english=$1 translation=$2
    shift 2
    matched=1
    for what in options statuses; do
        expected=$("${what}_in" "$english")
        found=$("${what}_in" "$translation")
        if [ -z "$found" ] && [ "$what" = statuses ] || [ "$expected" != "$found" ]; then
            echo "$translation: $what $(joined "$found")differ from $english: $(joined "$expected")"
            status=1 matched=0
        fi
    done
    [ $matched -eq 1 ] && echo "$translation: options and exit statuses match $english:" \
        "$(joined "$(options_in "$english")")/ $(joined "$(statuses_in "$english")")"
done
exit $status
