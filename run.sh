#!/usr/bin/env bash
# Installs what is missing, builds Qarvex and starts it: ./run.sh [qarvex options]
# The tool works in a data folder that holds the code library (232Code) and the template (Config):
# ${XDG_DATA_HOME:-~/.local/share}/qarvex, seeded from examples/ on first use and never overwritten.
#
# To try it without hardware, the unit simulator qarvex-unit is started too and its pseudo-terminal is put
# in the dialog's port list; what the simulator receives is printed here, prefixed "[unit]". Without a
# display (and no QT_QPA_PLATFORM), `qarvex write` runs against the simulator instead of the dialog.
# QARVEX_UNIT=0 leaves the simulator out. With a command (./run.sh list, ./run.sh write ...) that command
# runs, without the simulator.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qarvex qarvex-unit
qarvex=$here/build/src/app/qarvex
unit=$here/build/tools/qarvex-unit/qarvex-unit

data="${XDG_DATA_HOME:-$HOME/.local/share}/qarvex"
if [ ! -d "$data/232Code" ]; then
    mkdir -p "$data"
    cp -rn examples/232Code "$data/"
    echo "Code library seeded from the samples: $data/232Code"
fi
if [ ! -f "$data/Config/template.ini" ]; then
    mkdir -p "$data/Config"
    cp -n examples/Config/template.ini "$data/Config/"
fi
echo "Working folder (code library and template): $data"
cd "$data"

# Only --port options (or none) open the dialog; anything else is a command for the command line.
dialog=1
for ((i = 1; i <= $#; i++)); do
    case "${!i}" in
    --port) i=$((i + 1)) ;;
    --port=?*) ;;
    *) dialog=0 ;;
    esac
done
if [ "$dialog" = 0 ] || [ "${QARVEX_UNIT:-1}" = 0 ]; then
    exec "$qarvex" "$@"
fi

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    headless=1
fi

# The simulator: its first line is the device to open; the rest is its report of each download.
unit_args=()
if [ "$headless" = 1 ]; then
    unit_args=(--once)
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
"$unit" "${unit_args[@]}" >"$fifo" &
unit_pid=$!
exec 3<"$fifo"
rm -f "$fifo"
stop_unit() {
    kill "$unit_pid" 2>/dev/null || true
    wait "$unit_pid" 2>/dev/null || true
    wait "${relay_pid:-}" 2>/dev/null || true
}
trap stop_unit EXIT
if ! read -r -t 10 device <&3; then
    echo "run.sh: qarvex-unit did not start" >&2
    exit 1
fi
while IFS= read -r line; do printf '[unit] %s\n' "$line"; done <&3 &
relay_pid=$!
exec 3<&-

if [ "$headless" = 0 ]; then
    echo "Unit simulator on $device, which is in the port list: pick a brand and a model, choose $device,"
    echo "press 打开串口, then 写入一体机. What the unit receives is printed here."
    "$qarvex" "$@" --port "$device"
    exit $?
fi

# No display: the same download from the command line, both sides printed.
brand=Panasonic
model=PT-LB
if [ ! -f "232Code/$brand/$model.ini" ]; then
    brand=$("$qarvex" list | head -n 1)
    model=$("$qarvex" list "$brand" | head -n 1)
fi
echo
echo "No display (DISPLAY and WAYLAND_DISPLAY are empty), so instead of the dialog the same download from"
echo "the command line, to the unit simulator on $device:"
echo "  qarvex write --brand $brand --model $model --port $device"
status=0
"$qarvex" write --brand "$brand" --model "$model" --port "$device" || status=$?
if [ "$status" -le 1 ]; then
    # The simulator ends by itself once it has reported the download (--once).
    for _ in $(seq 50); do
        kill -0 "$unit_pid" 2>/dev/null || break
        sleep 0.1
    done
fi
stop_unit
echo
echo "The dialog without a display of your own: xvfb-run -a ./run.sh runs it under Xvfb (scripts/screenshot.sh"
echo "shot.png takes a picture of it); QT_QPA_PLATFORM=offscreen ./run.sh runs it with no screen at all."
echo "Ctrl-C ends either."
exit "$status"
