#!/usr/bin/env bash
# Unpacks the Debian package into a temporary folder and runs what it
# installed, as a user would after installing it:
#   installed_package_test.sh DEB converter FIXTURE.dxf EXPECTED.csv
#     the converter prints the package's version and converts the drawing to
#     the expected bytes;
#   installed_package_test.sh DEB window
#     the window, with no display, says so and exits with status 1.
# Either way the program's manual page is there in English and in Japanese.
set -euo pipefail
deb=$1
mode=$2

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

program=vernolak
[ "$mode" = converter ] && program=vernolak-convert
for page in man/man1 man/ja/man1; do
    [ -s "$root/usr/share/$page/$program.1.gz" ] || {
        echo "the package has no $page/$program.1.gz"
        exit 1
    }
done

case $mode in
converter)
    dxf=$3
    expected=$4
    converter="$root/usr/bin/vernolak-convert"
    version="vernolak-convert $(dpkg-deb -f "$deb" Version)"
    # The version line may go on to name the build's arithmetic.
    case "$("$converter" --version)" in "$version" | "$version "*) ;; *) false ;; esac || {
        echo "--version prints '$("$converter" --version)', the package holds '$version'"
        exit 1
    }
    LC_ALL=C "$converter" -o "$root/out" "$dxf"
    cmp "$root/out.csv" "$expected"
    echo "installed converter: $version, $(basename "$dxf") converted as expected"
    ;;
window)
    status=0
    message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$root/usr/bin/vernolak" 2>&1) || status=$?
    echo "installed window: status $status: $message"
    [ "$status" -eq 1 ] && [[ $message == "vernolak: no display available"* ]]
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
