#!/usr/bin/env bash
# Takes a screenshot of the main dialog under Xvfb: scripts/screenshot.sh OUT.png [qarvex options...]
# QARVEX_SCREEN=WxH sets the screen's size (1024x960 unless given).
# Runs in a temporary copy of the sample library, so nothing of the user's library is touched.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Xvfb (xvfb), xwininfo (x11-utils), xwd (x11-apps), convert (imagemagick): scripts/install-deps.sh.
for tool in Xvfb xwininfo xwd convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: scripts/install-deps.sh installs it" >&2
        exit 1
    fi
done
out=$(realpath -m "${1:-screenshot.png}")
shift || true
bin=$(realpath "${QARVEX_BIN:-$here/build/src/app/qarvex}")
work=$(mktemp -d)
trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$here/examples/." "$work/"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 "${QARVEX_SCREEN:-1024x960}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb "$bin" "$@" >/dev/null 2>&1) &
app=$!
sleep "${QARVEX_SCREENSHOT_DELAY:-2}"
# The main dialog's own window, found by its caption.
id=$(DISPLAY=$display xwininfo -root -tree | awk '/"Telvona_V2.1"/ {print $1; exit}')
if [ -z "$id" ]; then
    echo "the dialog did not appear" >&2
    exit 1
fi
DISPLAY=$display xwd -id "$id" -silent | convert xwd:- "$out"
echo "$out"
