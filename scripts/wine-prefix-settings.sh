#!/usr/bin/env bash
# Settings of a fresh wine prefix for the tests and the screenshot, made once
# by scripts/wine-run.sh after wineboot. WINEPREFIX is set by the caller.
#   scripts/wine-prefix-settings.sh WINE
set -uo pipefail
wine=$1
# The window's font is "ＭＳ Ｐゴシック": the same build of the IPA font
# stands in for it. (The C.UTF-8 locale lets the name reach wine intact.)
LC_ALL=C.UTF-8 "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
    /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
# Wine places the windows and draws their frames and title bars itself, as
# Windows would: the tests' X servers have no window manager to wait for.
for setting in Decorated Managed; do
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v $setting /t REG_SZ /d N /f >/dev/null 2>&1
done
# Debian's wine leaves the prefix's font folder empty: its own fonts (Marlett
# for the buttons of title bars, Tahoma for the system's texts) are put there.
if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
fi
# Everything on disk before the prefix is used.
"$(dirname "$wine")/wineserver" -w 2>/dev/null
exit 0
