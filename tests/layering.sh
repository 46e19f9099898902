#!/bin/sh
# The includes of the sources run down the layers only: app -> ui -> port -> cores (library, download,
# projector, serial, platform) -> text; a header of a file's own folder is always fine. The test window's
# panel sees the port through its port layer: no file of src/projector/ui includes a header of src/serial.
# Usage: layering.sh SRC_FOLDER
set -eu
src=$1
cd "$src"

layer() {
    case $1 in
    app | app/*) echo 5 ;;
    */ui) echo 4 ;;
    */port) echo 3 ;;
    text) echo 1 ;;
    *) echo 2 ;;
    esac
}

headers=$(mktemp)
trap 'rm -f "$headers"' EXIT
find . -name '*.h' | sed 's|^\./||' | while read -r path; do
    echo "$(basename "$path") $(dirname "$path")"
done >"$headers"

faults=0
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort); do
    folder=$(dirname "$file")
    own=$(layer "$folder")
    for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        for there in $(awk -v name="$(basename "$included")" '$1 == name { print $2 }' "$headers"); do
            [ "$there" = "$folder" ] && continue
            if [ "$(layer "$there")" -gt "$own" ]; then
                echo "$file includes $included of $there, a layer above it"
                faults=$((faults + 1))
            fi
            case $folder/:$there in
            projector/ui/:serial)
                echo "$file includes $included of $there: the test window's port is its port layer's"
                faults=$((faults + 1))
                ;;
            esac
        done
    done
done
[ "$faults" -eq 0 ]
