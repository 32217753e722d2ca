#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building and testing need, those
# that are missing only. Runs apt-get as root (directly or through sudo).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format
    libgtest-dev libboost-dev
    clang libclang-rt-dev
    qt6-base-dev xvfb xauth fonts-ipafont-gothic locales
    # The C library's own texts in Japanese (the system's reasons for failures).
    libc-l10n
    scdoc dpkg-dev file lintian desktop-file-utils appstream
    python3-ezdxf
    g++-aarch64-linux-gnu qemu-user
    # The Windows build: the cross compiler, GoogleTest's sources for it, wine
    # to run its tests, wine's own fonts for the window's title bar, and
    # xdotool and ImageMagick's import for the screenshots of the Windows
    # window.
    g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine xdotool imagemagick
    # The page: emscripten (with Debian's node modules it needs), node and npm
    # for the page's libraries and its tests' packages, and the browser tests:
    # headless Chromium, Firefox ESR (driven by the npm puppeteer-core) and
    # WebKit (MiniBrowser, in libwebkit2gtk-4.1-0, driven by WebKitWebDriver
    # under Xvfb), pictures of the page read with PIL.
    emscripten node-acorn chromium chromium-driver python3-selenium
    firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 python3-pil
)

# node and npm: a machine may have them from elsewhere than Debian (npm
# comes with such a node); Debian's are installed only when there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Windows window's tests run wine in Japanese (code page 932), which
# needs the system's ja_JP.UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "Making the ja_JP.UTF-8 locale"
    "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
