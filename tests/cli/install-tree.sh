#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: both programs and the dialog
# module (which alone links the widget libraries), the icon at each hicolor size, a valid desktop entry,
# and a sample library that works once copied to a folder of one's own.
# Usage: install-tree.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "install tree: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for program in qarvex qarvex-unit; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
done
# The dialog is a module in lib/qarvex that brings the widget libraries; the program itself links none of
# them, so a command starts without them.
modules=("$prefix"/lib*/qarvex/*qarvex_dialog.*)
[ -f "${modules[0]}" ] || fail "lib/qarvex/ has no dialog module"
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
needed "${modules[0]}" | grep -q '^libQt6Widgets' || fail "the dialog module does not link Qt Widgets"
if needed "$prefix/bin/qarvex" | grep -E '^libQt6(Widgets|Gui)'; then
    fail "bin/qarvex links the widget libraries"
fi
for size in 16 32 48 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/qarvex.png
    [ -f "$icon" ] || fail "icon ${size}x${size} missing"
    file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "icon ${size}x${size} is $(file -b "$icon")"
done

desktop=$prefix/share/applications/qarvex.desktop
[ -f "$desktop" ] || fail "desktop entry missing"
desktop-file-validate "$desktop" || fail "desktop entry not valid"
for key in 'Name=' 'Name\[zh_CN\]=' 'Comment=' 'Comment\[zh_CN\]=' 'Exec=qarvex$' 'Icon=qarvex$'; do
    grep -q "^$key" "$desktop" || fail "desktop entry has no ${key//\\/}"
done

[ -f "$prefix/share/qarvex/Config/template.ini" ] || fail "share/qarvex/Config/template.ini missing"
[ -n "$(find "$prefix/share/qarvex/232Code" -name '*.ini' -print -quit)" ] || fail "no sample models"

# What the README tells a user to do, with no display.
cp -r "$prefix/share/qarvex" "$prefix/work"
cd "$prefix/work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
[ "$("$prefix/bin/qarvex" --version)" = "Qarvex 1.0.0.1" ] || fail "qarvex --version"
"$prefix/bin/qarvex" list | grep -qx Panasonic || fail "qarvex list does not show the sample brands"
"$prefix/bin/qarvex" image --brand Panasonic --model PT-LB | grep -q '^44 33 22 11 ' || fail "qarvex image"
# Without a command the installed program opens the dialog from lib/qarvex and keeps it open.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/qarvex" 2>"$prefix/dialog.err" || status=$?
[ "$status" -eq 124 ] || fail "qarvex did not keep its dialog open (status $status): $(cat "$prefix/dialog.err")"
"$prefix/bin/qarvex-unit" --help | grep -q 'qarvex-unit' || fail "qarvex-unit --help"
echo "install tree: good"
