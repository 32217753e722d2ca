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
# only when the prefix is complete, so nobody uses a half-made one. The mark
# holds the checksum of the settings script, so that a prefix made before
# the settings changed takes the new ones at its next start.
ready="$WINEPREFIX/.vernolak-prefix-ready"
settings=$(cksum <"$here/wine-prefix-settings.sh")
if [ "$(cat "$ready" 2>/dev/null)" != "$settings" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ "$(cat "$ready" 2>/dev/null)" != "$settings" ]; then
            [ -f "$ready" ] || "$wine" wineboot --init >/dev/null 2>&1 9>&-
            "$here/wine-prefix-settings.sh" "$wine" 9>&-
            # Let the server that made it end, so that it cannot quit under
            # the next program; that one starts a lasting server below.
            "$wineserver" -w >/dev/null 2>&1 9>&- || true
            echo "$settings" >"$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# The server of the prefix stays for 30 s after the last program ends
# (Debian's server quits at once, and a program that starts just then finds
# it gone: "recvmsg: Connection reset by peer"). A new server also starts
# wine's own background programs, which keep the output of the program that
# started them open until the server ends: a test would seem to run 30 s
# longer. So a program of no consequence starts them, with no output, before
# the program itself; the lock makes the others wait for that. (What the
# lock's holder starts must not inherit the lock, or the server would hold
# it for its whole life.)
(
    flock 9
    if "$wineserver" -p30 >/dev/null 2>&1 9>&-; then
        "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
