#!/usr/bin/env bash
# The README's picture: the dialog under Xvfb with a sample model loaded and the port open on the unit
# simulator. scripts/readme-screenshot.sh OUT.png   (needs xdotool; run after a build in ./build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-docs/dialog.png}")
bin="$here/build/src/app/qarvex"
unit="$here/build/tools/qarvex-unit/qarvex-unit"
work=$(mktemp -d)
trap 'kill ${app:-} ${sim:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$here/examples/." "$work/"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
"$unit" >"$work/unit.log" 2>&1 &
sim=$!
sleep 1
device=$(head -n 1 "$work/unit.log")
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb "$bin" --port "$device" >/dev/null 2>&1) &
app=$!
sleep 2
export DISPLAY=$display
id=$(xwininfo -root -tree | awk '/"Telvona_V2.1"/ {print $1; exit}')
click() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.5; }
click 47 181   # brand Epson
click 50 287   # its model
click 195 537  # 打开串口
xdotool key Return # the success message
sleep 0.5
xwd -id "$id" -silent | convert xwd:- "$out"
echo "$out"
