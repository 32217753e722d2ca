#!/usr/bin/env bash
# Checks a manual page source (scdoc) against the program's --help: the same
# options, each spelled as --help spells it, and the same exit statuses.
# An option added to the program but not to its manual page, or left in the
# manual page after it was removed, fails the check.
# usage: man_page_matches_help.sh PROGRAM MAN_PAGE.scd
set -euo pipefail
program=$1
man_page=$2

help=$("$program" --help)
# scdoc marks bold and underlined words with * and _; the option spellings
# hold neither.
man_text=$(tr -d '*_' <"$man_page")

# Option words: a - or -- at the start of a word, letters and hyphens, and a
# literal value after = (--line-ends=any), but not a placeholder in capitals
# (--decimal-separator=C); the usage line's "legacy|any" is split.
options_in() {
    grep -oE '(^|[[:space:][(|,])--?[A-Za-z][A-Za-z-]*(=[a-z]+)?' |
        sed -E 's/^[[:space:][(|,]//' | sort -u
}

joined() { tr '\n' ' ' <<<"$1"; }

status=0
help_options=$(options_in <<<"$help")
man_options=$(options_in <<<"$man_text")
for option in $help_options; do
    grep -qxF -- "$option" <<<"$man_options" || {
        echo "$man_page: $option of --help is missing"
        status=1
    }
done
for option in $man_options; do
    grep -qxF -- "$option" <<<"$help_options" || {
        echo "$man_page: $option is not an option of --help"
        status=1
    }
done

# Exit statuses: the numbers of the --help paragraph "Exit status: 0 when ...",
# which may go on over several lines, against the *N* entries of the manual
# page's EXIT STATUS section.
help_statuses=$(sed -n '/^[Ee]xit status:/,/^$/p' <<<"$help" | grep -oE '\b[0-9]+ (when|on|if)\b' |
    cut -d' ' -f1 | sort -u)
man_statuses=$(sed -n '/^# EXIT STATUS/,/^# /p' "$man_page" | grep -oE '^\*[0-9]+\*$' |
    tr -d '*' | sort -u)
if [ -z "$help_statuses" ] || [ "$help_statuses" != "$man_statuses" ]; then
    echo "$man_page: exit statuses $(joined "$man_statuses")differ from --help:" \
        "$(joined "$help_statuses")"
    status=1
fi

[ $status -eq 0 ] &&
    echo "$man_page: options and exit statuses match --help: $(joined "$help_options")"
exit $status
