#!/usr/bin/env bash
# The command line's whole download against lrzsz's sx, side by side, in one run:
#   bench/cli-vs-sx.sh [--runs N]      (default 20)
# (a) `qarvex write` of the largest image (four codes of 125 bytes: 528 bytes, 5 blocks) to qarvex-unit
#     on a pseudo-terminal, answering at once; the 1000 ms pause that the download must keep between its
#     two command frames is subtracted from each run.
# (b) sx sending the same image bytes (made by `qarvex image`) to rx over a socat pseudo-terminal pair.
# Each run is one process from its start to its end; the receiving side (qarvex-unit, rx) is started
# beforehand. The rounds alternate (a) and (b). Prints both medians and the ratio qarvex/sx.
# The build goes to ./build-bench (or $QARVEX_BENCH_BUILD), Release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARVEX_BENCH_BUILD:-$root/build-bench}
runs=20
while [ $# -gt 0 ]; do
    case "$1" in
    --runs)
        runs=${2:?}
        shift 2
        ;;
    --runs=*)
        runs=${1#--runs=}
        shift
        ;;
    *)
        echo "usage: $0 [--runs N]" >&2
        exit 2
        ;;
    esac
done
case "$runs" in
'' | *[!0-9]* | 0)
    echo "$0: --runs takes a count of 1 or more" >&2
    exit 2
    ;;
esac
readonly pause_ns=1000000000

# lrzsz and socat, as scripts/install-deps.sh installs them.
if ! command -v sx >/dev/null || ! command -v rx >/dev/null || ! command -v socat >/dev/null; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends lrzsz socat
fi

log=$(mktemp)
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQARVEX_BUILD_TESTS=OFF &&
    cmake --build "$build" -j 4 --target qarvex qarvex-unit; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
qarvex=$build/src/app/qarvex
unit=$build/tools/qarvex-unit/qarvex-unit

work=$(mktemp -d)
unit_pid=""
socat_pid=""
cleanup() {
    exec 7>&- 8>&-
    [ -n "$unit_pid" ] && kill "$unit_pid" 2>/dev/null
    [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A command needs no display; Qt's runtime folder is one of our own, so its warning stays out.
unset DISPLAY WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work

# The largest code set: every code 125 bytes, the longest that fits its record.
code=$(for i in $(seq 1 125); do printf '%02X ' $((i % 256)); done)
mkdir -p "$work/lib/232Code/Bench" "$work/rx"
printf 'BaudRate=9600\r\nParity=0\r\nOpen=%s\r\nClose=%s\r\nRgb=%s\r\nDefine=%s\r\n' \
    "$code" "$code" "$code" "$code" >"$work/lib/232Code/Bench/Max.ini"
(cd "$work/lib" && "$qarvex" image --brand Bench --model Max) >"$work/image.hex"
python3 -c 'import sys; open(sys.argv[2], "wb").write(bytes.fromhex(open(sys.argv[1]).read()))' \
    "$work/image.hex" "$work/image.bin"
image_size=$(stat -c %s "$work/image.bin")

# The unit, answering at once, for every qarvex run.
"$unit" --nak-interval-ms 20 >"$work/unit.out" 2>"$work/unit.err" &
unit_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/unit.out" ] && break
    sleep 0.05
done
device=$(head -n 1 "$work/unit.out")
[ -n "$device" ] || { echo "$0: qarvex-unit gave no device" >&2; exit 1; }

# The pair for sx and rx.
socat "pty,raw,echo=0,link=$work/tool" "pty,raw,echo=0,link=$work/far" 2>"$work/socat.err" &
socat_pid=$!
for _ in $(seq 1 100); do
    [ -e "$work/tool" ] && [ -e "$work/far" ] && break
    sleep 0.05
done
# Both ends stay open between the runs: a side that closes right after its last write could otherwise
# hang up the relay before it passed that write on.
exec 7<>"$work/tool" 8<>"$work/far"

now() { date +%s%N; }
qarvex_us=()
sx_us=()
start_us=()
sx_again=0
for round in $(seq 1 "$runs"); do
    cd "$work/lib"
    t0=$(now)
    if ! "$qarvex" write --brand Bench --model Max --port "$device" >"$work/write.out" 2>"$work/write.err"; then
        echo "$0: qarvex write failed in round $round:" >&2
        cat "$work/write.out" "$work/write.err" >&2
        exit 1
    fi
    t1=$(now)
    qarvex_us+=($(((t1 - t0 - pause_ns) / 1000)))
    # The process start-up alone: the same program printing its version.
    t0=$(now)
    "$qarvex" --version >/dev/null
    t1=$(now)
    start_us+=($(((t1 - t0) / 1000)))

    # rx ends by flushing its side of the line; when that catches its last ACK before socat passed it on,
    # sx waits for an answer that never comes. Such a round is killed after 15 s and run again.
    for attempt in 1 2 3; do
        cd "$work/rx"
        rm -f received.bin
        rx -b received.bin <"$work/far" >"$work/far" 2>"$work/rx.err" &
        rx_pid=$!
        sleep 15 &
        watchdog_pid=$!
        # rx is up and has asked for the first block before sx starts, as the unit is before qarvex starts.
        sleep 0.2
        t0=$(now)
        sx -b "$work/image.bin" <"$work/tool" >"$work/tool" 2>"$work/sx.err" &
        sx_pid=$!
        sx_status=0
        wait -n -p ended "$sx_pid" "$watchdog_pid" || sx_status=$?
        t1=$(now)
        if [ "$ended" = "$sx_pid" ]; then
            kill "$watchdog_pid"
        else
            kill "$sx_pid"
            sx_status=1
        fi
        wait "$watchdog_pid" "$sx_pid" 2>/dev/null || true
        if [ "$sx_status" -eq 0 ]; then
            break
        fi
        kill "$rx_pid" 2>/dev/null || true
        wait "$rx_pid" 2>/dev/null || true
        if [ "$attempt" -eq 3 ]; then
            echo "$0: sx failed three times in round $round:" >&2
            cat "$work/sx.err" >&2
            exit 1
        fi
        sx_again=$((sx_again + 1))
    done
    sx_us+=($(((t1 - t0) / 1000)))
    wait "$rx_pid" || { echo "$0: rx failed in round $round:" >&2; cat "$work/rx.err" >&2; exit 1; }
    cmp -s -n "$image_size" received.bin "$work/image.bin" || { echo "$0: rx received other bytes" >&2; exit 1; }
done

ok=$(grep -c '^OK$' "$work/unit.out" || true)
[ "$ok" -eq "$runs" ] || { echo "$0: the unit reported $ok of $runs downloads OK" >&2; exit 1; }

python3 - "$runs" "$image_size" "${qarvex_us[*]}" "${sx_us[*]}" "${start_us[*]}" "$sx_again" "$pause_ns" <<'PY'
import statistics, sys
runs, size, again, pause_ms = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[6]), int(sys.argv[7]) / 1e6
q, s, start = ([int(v) / 1000 for v in arg.split()] for arg in sys.argv[3:6])
# rx acknowledges an EOT only after a second without another byte (its alarm(1)), so about 1000 ms of
# every sx run is rx waiting; the ratio leaves that second out, as (a) leaves out qarvex's pause, so that
# both sides are measured as transfers that wait for nothing.
s_eot = [v - 1000 for v in s]
print(f"image: {size} bytes, {size // 128 + 1} blocks; {runs} runs each, alternating")
row = "{:<56} median {:8.1f} ms   min {:8.1f}   max {:8.1f}"
print(row.format("(a) qarvex write to qarvex-unit, minus the 1000 ms pause", statistics.median(q), min(q), max(q)))
print(row.format("    of it, start-up alone (qarvex --version)", statistics.median(start), min(start), max(start)))
print(row.format("(b) sx to rx over socat", statistics.median(s), min(s), max(s)))
print(row.format("    minus rx's 1000 ms wait before it acknowledges EOT", statistics.median(s_eot), min(s_eot), max(s_eot)))
print(f"ratio qarvex/sx (medians, both without their waits): {statistics.median(q) / statistics.median(s_eot):.2f}"
      "   (goal: at most 1.5)")
# The same ratio with both waits left in: qarvex's pause and rx's second (never one side's wait alone).
q_pause = [v + pause_ms for v in q]
print(f"ratio with both waits left in (qarvex's pause, rx's second): "
      f"{statistics.median(q_pause) / statistics.median(s):.2f}")
if again:
    print(f"({again} sx round(s) lost rx's last ACK and were run again)")
PY
