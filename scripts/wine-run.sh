#!/usr/bin/env bash
# Runs a Windows program under wine for the tests: a prefix of its own (in the
# build tree unless WINEPREFIX is set), no debug chatter, and no installer of
# .NET or Gecko asking anything when the prefix is made.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../build/wine-prefix}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    # One prefix for several test programs started at once: make it once.
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            "$wine" wineboot --init >/dev/null 2>&1 || true
            "$here/wine-prefix-settings.sh" "$wine"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
