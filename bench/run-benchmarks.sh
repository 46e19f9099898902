#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all, printing their figures:
#   bench/run-benchmarks.sh [--quick]
#   --quick  measures 5 seconds of the unanswered wait instead of the whole 64-second sync phase
# The build goes to ./build-bench (or $QARVEX_BENCH_BUILD).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARVEX_BENCH_BUILD:-$root/build-bench}
download_args=()
for arg in "$@"; do
    case "$arg" in
    --quick) download_args+=(--quick) ;;
    *)
        echo "usage: $0 [--quick]" >&2
        exit 2
        ;;
    esac
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQARVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_download bench_library bench_memory bench_log bench_team_window >/dev/null

export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder; one of our own keeps its warning out of the figures.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

echo "== Download"
"$build/bench/bench_download" "${download_args[@]}"
echo "== Large libraries"
"$build/bench/bench_library"
echo
echo "== Memory"
"$build/bench/bench_memory"
echo
echo "== Download log"
"$build/bench/bench_log"
echo
echo "== The team sync's window"
"$build/bench/bench_team_window"
