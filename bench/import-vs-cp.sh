#!/usr/bin/env bash
# An import of many new models against copying the same tree, side by side, in one run:
#   bench/import-vs-cp.sh [--runs N] [--models N]      (defaults 5 and 20000)
# (a) `qarvex import` of a CSV file of N new models (100 per brand) into an empty library;
# (b) `cp -r` of the 232Code tree that import makes, followed by `sync`.
# Each run is one whole command, its start-up included, into a folder that does not exist yet (what the
# run before made is removed beforehand, untimed). The rounds alternate (a) and (b). Prints both medians and the ratio import/copy.
# The program is $QARVEX, else build/src/app/qarvex of the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/bench-common.sh"
runs=5
models=20000
read_runs_and_models "$@"
qarvex=$(qarvex_program "$root")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
{
    printf '\xEF\xBB\xBF品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\n'
    awk -v n="$models" 'BEGIN { for (i = 0; i < n; i++)
        printf "Brand%04d,Model-%03d,9600,NONE,02 50 4F 4E 03,02 50 4F 46 03,,AA\r\n", int(i / 100), i % 100 }'
} >lib.csv
mkdir -p source/232Code source/Config
cp "$root/examples/Config/template.ini" source/Config/
(cd source && "$qarvex" import ../lib.csv >/dev/null)

a=() b=()
for ((i = 0; i < runs; i++)); do
    rm -rf lib copy && mkdir -p lib/232Code lib/Config && cp source/Config/template.ini lib/Config/ && sync
    t0=$(now); (cd lib && "$qarvex" import ../lib.csv >/dev/null); t1=$(now); a+=($(((t1 - t0) / 1000000)))
    t0=$(now); cp -r source/232Code copy && sync; t1=$(now); b+=($(((t1 - t0) / 1000000)))
done
ma=$(median "${a[@]}") mb=$(median "${b[@]}")
echo "models: $models, runs: $runs"
echo "qarvex import:    median ${ma} ms (runs: ${a[*]})"
echo "cp -r and sync:   median ${mb} ms (runs: ${b[*]})"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "ratio import/copy: %.2f (goal: at most 3)\n", a / b }'
