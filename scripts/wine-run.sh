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
wineserver=$(command -v wineserver64 || command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
# The first start makes the prefix (some seconds). Test programs started at
# once wait for one of them to make it under a lock; the mark is written
# only when the prefix is complete, so nobody uses a half-made one.
ready="$WINEPREFIX/.vernolak-prefix-ready"
if [ ! -f "$ready" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# The server of the prefix stays for 30 s after the last program ends:
# wine's own server quits 3 s after it, and a program that starts just then
# can find it gone ("recvmsg: Connection reset by peer"). A server already
# running makes this a no-op.
"$wineserver" -p30 >/dev/null 2>&1 || true
exec "$wine" "$@"
