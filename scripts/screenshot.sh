#!/usr/bin/env bash
# Starts the real program under a virtual X server (Xvfb) with the Japanese
# fonts installed and saves a picture of its window, docs/window.png by
# default. There is no window manager on that server, so the picture shows
# the window's client area without a title bar.
#   scripts/screenshot.sh [OUT.png]
# With "windows" first, takes the Windows program (the mingw build) under wine
# instead, docs/window-windows.png by default. Wine draws the frame and the
# title bar itself there, so that picture shows the whole window.
#   scripts/screenshot.sh windows [OUT.png]
# With "windows-warning" first, presses 変換↓ with both fields empty and takes
# the window with the warning box "変換元DXFファイルを指定して下さい" over it,
# docs/warning-windows.png by default: the box's text and title are drawn in
# the system's fonts, not in the window's.
#   scripts/screenshot.sh windows-warning [OUT.png]
# With "web" first, takes the page (the wasm build) in headless Chromium with
# a converted drawing and its preview, docs/web.png by default.
#   scripts/screenshot.sh web [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = web ]; then
    out="${2:-docs/web.png}"
    build="${VERNOLAK_WEB_BUILD_DIR:-build/wasm}"
    scripts/install_packages.sh
    if [ ! -f "$build/build.ninja" ]; then cmake --preset wasm; fi
    cmake --build "$build" --target vernolak_page
    mkdir -p "$(dirname "$out")"
    drawing="${VERNOLAK_SHOT_DRAWING:-../shared/corpus/dxf/dxf2gcode-ADLER.dxf}"
    /usr/bin/python3 scripts/screenshot_page.py "$build/web/vernolak.html" "$drawing" "$out" \
        "${SHOT_LANG:-ja-JP}"
    echo "Saved $out"
    exit 0
fi

case "${1:-}" in
windows | windows-warning)
    mode=$1
    if [ "$mode" = windows ]; then
        out="${2:-docs/window-windows.png}"
    else
        out="${2:-docs/warning-windows.png}"
    fi
    build="${VERNOLAK_WINDOWS_BUILD_DIR:-build/mingw}"
    scripts/install_packages.sh
    if [ ! -f "$build/build.ninja" ]; then cmake --preset mingw; fi
    cmake --build "$build" --target vernolak
    mkdir -p "$(dirname "$out")"
    # The prefix of the window tests, with the Japanese fonts; the texts of
    # the system in Japanese, as on the systems the program is made for.
    export WINEPREFIX="$PWD/$build/wine-prefix-display" LANG=${SHOT_LANG:-ja_JP.UTF-8}
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        mode=$1 out=$3 wineserver=$4
        scripts/wine-run.sh "$2" & program=$!
        # Waits for a visible window whose title matches $1 and is larger
        # than 100 pixels across, and sets window and its left, top, right
        # and bottom.
        find_window() {
            for attempt in $(seq 60); do
                for window in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
                    eval "$(xdotool getwindowgeometry --shell "$window")"
                    if [ "$WIDTH" -gt 100 ]; then
                        left=$X top=$Y right=$((X + WIDTH)) bottom=$((Y + HEIGHT))
                        return 0
                    fi
                done
                sleep 1
            done
            return 1
        }
        status=1
        # The main window is the large one of the two windows titled so
        # (the application window has no size).
        if find_window "^vernolak\$"; then
            main=$window
            # The X server has no window manager to give the window the
            # keyboard: it is given here, so that its title bar shows it
            # active.
            xdotool windowfocus "$main" 2>/dev/null
            sleep 2  # until wine has painted every control
            if [ "$mode" = windows ]; then
                import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" \
                    +repage "$out" && status=0
            else
                # The focus starts in the upper field: Tab, Tab reaches
                # 変換↓, and Space presses it. The picture takes in both
                # the window and the box centred on the screen.
                xdotool key --delay 200 Tab Tab space
                main_left=$left main_top=$top main_right=$right main_bottom=$bottom
                if find_window "^警告\$"; then
                    sleep 2
                    left=$((left < main_left ? left : main_left))
                    top=$((top < main_top ? top : main_top))
                    right=$((right > main_right ? right : main_right))
                    bottom=$((bottom > main_bottom ? bottom : main_bottom))
                    import -window root \
                        -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out" &&
                        status=0
                fi
            fi
        fi
        kill "$program" 2>/dev/null || true
        "$wineserver" -k 2>/dev/null || true
        exit $status' _ "$mode" "$build/ui/win32/vernolak.exe" "$out" "$wineserver"
    echo "Saved $out"
    exit 0
    ;;
esac

out="${1:-docs/window.png}"
build="${VERNOLAK_BUILD_DIR:-build/debug}"

scripts/install_packages.sh
if [ ! -f "$build/build.ninja" ]; then cmake --preset debug; fi
cmake --build "$build" --target vernolak vernolak_screen_grab

mkdir -p "$(dirname "$out")"
# The window's client area is 626 x 358 pixels at 192, 118 on the screen.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & program=$!
    "$2" "$3" 192 118 626 358; status=$?
    kill "$program"
    exit $status' _ "$build/ui/qt/vernolak" "$build/tests/ui/qt/vernolak_screen_grab" "$out"
echo "Saved $out"
