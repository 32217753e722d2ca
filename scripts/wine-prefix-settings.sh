#!/usr/bin/env bash
# Settings of a fresh wine prefix for the tests and the screenshot, made once
# by scripts/wine-run.sh after wineboot. WINEPREFIX is set by the caller; to
# take new settings, delete the prefix (build/mingw/wine-prefix*) and it is
# made again at the next start.
#   scripts/wine-prefix-settings.sh WINE
set -uo pipefail
wine=$1
# The C.UTF-8 locale lets the Japanese names reach wine intact.
reg_add() { LC_ALL=C.UTF-8 "$wine" reg add "$@" /f >/dev/null 2>&1; }

# The Japanese fonts of Windows, by the names that programs and the system
# ask for, stand in the IPA fonts of Debian's fonts-ipafont-gothic: the
# proportional ones (the window's "ＭＳ Ｐゴシック", the system's UI fonts)
# in IPAPGothic, the fixed-pitch ones in IPAGothic.
replacements='HKCU\Software\Wine\Fonts\Replacements'
for face in 'ＭＳ Ｐゴシック' 'MS PGothic' 'MS UI Gothic' 'メイリオ' Meiryo 'Meiryo UI' \
    'Yu Gothic UI'; do
    reg_add "$replacements" /v "$face" /t REG_SZ /d IPAPGothic
done
for face in 'ＭＳ ゴシック' 'MS Gothic'; do
    reg_add "$replacements" /v "$face" /t REG_SZ /d IPAGothic
done
# On a Japanese Windows the system's Western UI fonts link to MS UI Gothic for
# the characters they lack, so that message boxes, title bars, menus and file
# dialogs show Japanese whatever font they are drawn in. Without these links
# wine draws every kanji and kana of a box or title bar as an empty square
# wherever its UI font is Tahoma, as it is in every locale but Japanese.
# Wine looks up the links of the bold Tahoma of title bars under its full
# name, "Tahoma Bold".
links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in Tahoma 'Tahoma Bold' 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif' \
    'Segoe UI' 'Lucida Sans Unicode' Arial; do
    reg_add "$links" /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,MS UI Gothic'
done

# Wine places the windows and draws their frames and title bars itself, as
# Windows would: the tests' X servers have no window manager to wait for.
for setting in Decorated Managed; do
    reg_add 'HKCU\Software\Wine\X11 Driver' /v $setting /t REG_SZ /d N
done
# Debian's wine leaves the prefix's font folder empty: its own fonts (Marlett
# for the buttons of title bars, Tahoma for the system's texts) are put there.
if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
fi
# Everything on disk before the prefix is used.
"$(dirname "$wine")/wineserver" -w 2>/dev/null
exit 0
