#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: both programs and the dialog
# module (which alone links the widget libraries), the icon at each hicolor size, a valid desktop entry
# with AppStream metadata of the same id, both manual pages, the copyright and changelog, and a sample
# library that works once copied to a folder of one's own and that the dialog, started from the menu in a
# home folder without a library, copies into the user's data folder.
# Usage: install-tree.sh CMAKE BUILD_DIR
set -euo pipefail
# grep reads every line it is given (no -q), so under pipefail the command before it is never cut off by
# a closed pipe.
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
needed "${modules[0]}" | grep '^libQt6Widgets' >/dev/null || fail "the dialog module does not link Qt Widgets"
if needed "$prefix/bin/qarvex" | grep -E '^libQt6(Widgets|Gui)'; then
    fail "bin/qarvex links the widget libraries"
fi
for size in 16 32 48 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/qarvex.png
    [ -f "$icon" ] || fail "icon ${size}x${size} missing"
    file -b "$icon" | grep "PNG image data, $size x $size," >/dev/null || fail "icon ${size}x${size} is $(file -b "$icon")"
done

# The desktop entry is named by the id of the AppStream metadata.
metainfos=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "share/metainfo/ does not hold one metainfo file"
metainfo=${metainfos[0]}
id=$(basename "$metainfo" .metainfo.xml)
grep -q "<id>$id</id>" "$metainfo" || fail "$(basename "$metainfo") does not have the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "$(basename "$metainfo") does not launch $id.desktop"
grep -q "<release version=\"$("$prefix/bin/qarvex" --version | sed 's/^Qarvex //')\"" "$metainfo" ||
    fail "$(basename "$metainfo") has no release of the program's version"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$prefix/appstream.out" 2>&1 ||
        fail "appstreamcli validate: $(cat "$prefix/appstream.out")"
else
    echo "install tree: appstreamcli missing (package appstream), metainfo not validated" >&2
fi
desktop=$prefix/share/applications/$id.desktop
[ -f "$desktop" ] || fail "desktop entry $id.desktop missing"
desktop-file-validate "$desktop" || fail "desktop entry not valid"
for key in 'Name=' 'Name\[zh_CN\]=' 'Comment=' 'Comment\[zh_CN\]=' 'Exec=qarvex$' 'Icon=qarvex$'; do
    grep -q "^$key" "$desktop" || fail "desktop entry has no ${key//\\/}"
done

# Manual pages, gzip'd as Debian keeps them, that man formats without a warning, at the program's version.
version=$("$prefix/bin/qarvex" --version | sed 's/^Qarvex //')
for program in qarvex qarvex-unit; do
    page=$prefix/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "share/man/man1/$program.1.gz missing"
    gzip -t "$page" || fail "$program.1.gz is no gzip file"
    zcat "$page" | grep "^\.TH ${program^^} 1 .* \"Qarvex $version\"" >/dev/null ||
        fail "$program.1 is not headed with its name and version $version"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man $program: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$page" 2>/dev/null | grep "^NAME" >/dev/null || fail "man $program shows no NAME"
    fi
done

# share/doc/qarvex: the copyright in Debian's machine-readable format, the changelog at this version.
doc=$prefix/share/doc/qarvex
[ -f "$doc/copyright" ] || fail "share/doc/qarvex/copyright missing"
head -n 1 "$doc/copyright" | grep -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' >/dev/null ||
    fail "copyright is not in the machine-readable format"
grep -q '^Files: \*$' "$doc/copyright" || fail "copyright has no Files: * paragraph"
# Each license a Files paragraph names is given in a paragraph of its own.
while read -r name; do
    grep -qx "License: $name" <(awk '/^Files:/{files=1} /^$/{files=0} !files' "$doc/copyright") ||
        fail "copyright names the license $name without its text"
done < <(awk '/^Files:/{files=1} /^$/{files=0} files && /^License:/{print $2}' "$doc/copyright")
[ -f "$doc/changelog.gz" ] || fail "share/doc/qarvex/changelog.gz missing"
[ -f "$doc/projector-codes.md" ] || fail "share/doc/qarvex/projector-codes.md (the samples' table) missing"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is no gzip file"
zcat "$doc/changelog.gz" | head -n 1 | grep "^qarvex ($version) " >/dev/null ||
    fail "the changelog does not start at version $version"
if command -v dpkg-parsechangelog >/dev/null; then
    zcat "$doc/changelog.gz" >"$prefix/changelog"
    [ "$(dpkg-parsechangelog -l "$prefix/changelog" -S Version)" = "$version" ] || fail "dpkg-parsechangelog"
fi

[ -f "$prefix/share/qarvex/Config/template.ini" ] || fail "share/qarvex/Config/template.ini missing"
[ -n "$(find "$prefix/share/qarvex/232Code" -name '*.ini' -print -quit)" ] || fail "no sample models"

# What the README tells a user to do, with no display.
cp -r "$prefix/share/qarvex" "$prefix/work"
cd "$prefix/work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
[ "$("$prefix/bin/qarvex" --version)" = "Qarvex 1.0.0.1" ] || fail "qarvex --version"
"$prefix/bin/qarvex" list | grep -x Panasonic >/dev/null || fail "qarvex list does not show the sample brands"
"$prefix/bin/qarvex" image --brand Panasonic --model PT-LB | grep '^44 33 22 11 ' >/dev/null || fail "qarvex image"
# The English translation is inside the program: no installed file is needed for it.
refusal=$("$prefix/bin/qarvex" --lang en list NoSuchBrand 2>&1) && fail "qarvex list took an unknown brand"
grep -q 'The code library has no brand' <<<"$refusal" || fail "qarvex --lang en does not speak English: $refusal"
find "$prefix" -name '*.qm' | grep . >/dev/null && fail "a translation file was installed beside the program"
# Without a command the installed program opens the dialog from lib/qarvex and keeps it open.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/qarvex" 2>"$prefix/dialog.err" || status=$?
[ "$status" -eq 124 ] || fail "qarvex did not keep its dialog open (status $status): $(cat "$prefix/dialog.err")"
"$prefix/bin/qarvex-unit" --help | grep 'qarvex-unit' >/dev/null || fail "qarvex-unit --help"
# A library made before a brand's samples: samples --add brings them from share/qarvex, once.
rm -r 232Code/Panasonic
"$prefix/bin/qarvex" samples --add | grep -q '已添加品牌“Panasonic”型号“PT-LB”' || fail "qarvex samples --add"
diff -r "$prefix/share/qarvex/232Code" 232Code >/dev/null || fail "samples --add did not copy the samples as they are"
"$prefix/bin/qarvex" samples --add | grep -q '添加了 0 个型号' || fail "qarvex samples --add added a sample twice"

# From the menu: started in a home folder with no library, the dialog works in the user's data folder and
# fills it from the installed samples; the command line there keeps refusing.
home=$prefix/home
mkdir -p "$home"
cd "$home"
status=0
HOME=$home XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/qarvex" 2>"$prefix/dialog.err" ||
    status=$?
[ "$status" -eq 124 ] || fail "qarvex from the menu did not keep its dialog open (status $status): $(cat "$prefix/dialog.err")"
data=$home/.local/share/qarvex
diff -r "$prefix/share/qarvex" "$data" >/dev/null || fail "the data folder $data is not a copy of the samples"
[ ! -e "$home/232Code" ] || fail "the dialog made a library in the home folder"
status=0
HOME=$home "$prefix/bin/qarvex" list >/dev/null 2>"$prefix/list.err" || status=$?
[ "$status" -eq 2 ] && grep -q '232Code' "$prefix/list.err" || fail "qarvex list in the home folder did not refuse"
echo "install tree: good"
