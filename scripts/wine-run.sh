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
            # The window's font is "ＭＳ Ｐゴシック": the same build of the
            # IPA font stands in for it. Wine places the windows and draws
            # their frames and title bars itself, as Windows would: the tests'
            # X servers have no window manager to wait for.
            LC_ALL=C.UTF-8 "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
                /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1 || true
            for setting in Decorated Managed; do
                "$wine" reg add 'HKCU\Software\Wine\X11 Driver' \
                    /v $setting /t REG_SZ /d N /f >/dev/null 2>&1 || true
            done
            "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
        fi
    ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
