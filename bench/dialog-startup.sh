#!/usr/bin/env bash
# The main dialog's start against a bare Qt Widgets dialog of the same widgets, side by side, in one run:
#   bench/dialog-startup.sh [--runs N]      (default 11)
# Under Xvfb (no window manager), each run is a whole process from its start to the moment the X server
# maps its window (MapNotify on the root, seen by xev): (a) qarvex in a copy of the sample library, (b)
# bench_bare_dialog (bench/BareDialog.cpp) in the same folder, at the size the main dialog has. The rounds
# alternate (a) and (b). Prints both medians and the ratio qarvex/bare (goal: at most 1.2).
# The programs are $QARVEX and $BARE_DIALOG, else build/src/app/qarvex and build/bench/bench_bare_dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/bench-common.sh"
qarvex=${QARVEX:-$root/build/src/app/qarvex}
bare=${BARE_DIALOG:-$root/build/bench/bench_bare_dialog}
runs=11
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=${2:?}; shift 2 ;;
    *) echo "usage: $0 [--runs N]" >&2; exit 2 ;;
    esac
done
for tool in Xvfb xev xwininfo; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing: scripts/install-deps.sh installs it" >&2; exit 2; }
done
for program in "$qarvex" "$bare"; do
    [ -x "$program" ] || { echo "$0: no program $program (build it, or set QARVEX / BARE_DIALOG)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$root/examples/." "$work/"
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 1 100); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.05
done

# Runs the command in the library's folder and prints the milliseconds to its first mapped window.
time_to_map() {
    local events=$work/events
    rm -f "$events"
    mkfifo "$events"
    stdbuf -oL xev -root -event substructure >"$events" &
    local xev=$!
    exec 9<"$events"
    # xev is listening once it printed nothing for a moment: give it that moment before the start.
    sleep 0.2
    local t0 t1 line app
    t0=$(now)
    (cd "$work" && exec "$@" >/dev/null 2>&1) &
    app=$!
    while read -r line <&9; do
        case $line in
        MapNotify*)
            read -r line <&9
            case $line in *"override NO"*) t1=$(now); break ;; esac
            ;;
        esac
    done
    kill "$app" "$xev" 2>/dev/null || true
    wait "$app" "$xev" 2>/dev/null || true
    exec 9<&-
    echo $(((t1 - t0) / 1000000))
}

# The main dialog's size, for the bare one.
(cd "$work" && exec "$qarvex" >/dev/null 2>&1) &
probe=$!
size=""
for _ in $(seq 1 100); do
    size=$(xwininfo -name Telvona_V2.1 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {if (w) print w, h}' || true)
    [ -n "$size" ] && break
    sleep 0.05
done
kill "$probe" 2>/dev/null || true
wait "$probe" 2>/dev/null || true
[ -n "$size" ] || { echo "$0: the main dialog did not appear" >&2; exit 1; }

a=() b=()
for ((i = 0; i < runs; i++)); do
    a+=($(time_to_map "$qarvex"))
    # shellcheck disable=SC2086
    b+=($(time_to_map "$bare" $size))
done
ma=$(median "${a[@]}") mb=$(median "${b[@]}")
echo "window: ${size/ / x } px; runs: $runs each, alternating (whole processes, to the window mapped)"
echo "qarvex dialog:       median ${ma} ms (runs: ${a[*]})"
echo "bare Qt dialog:      median ${mb} ms (runs: ${b[*]})"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "ratio qarvex/bare: %.2f (goal: at most 1.2)\n", a / b }'
