#!/usr/bin/env bash
# The command line's walk of a large library against the plain tools reading the same files, side by side,
# in one run:
#   bench/library-walk.sh [--runs N] [--models N]      (defaults 11 and 20000)
# A library of N models (100 per brand, files of about 300 bytes like the samples') is generated in a
# temporary folder. Each pair is timed as whole processes, start-up included, the rounds alternating:
#   qarvex check                     against  grep -r of one text (every file read once)
#   qarvex find of a text no model holds  against  the same grep -r
#   qarvex export FILE.csv           against  cat of every model file
# Prints each median and the ratio with its goal (check at most 2, find at most 1.5, export at most 1.5).
# The program is $QARVEX, else build/src/app/qarvex of the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/bench-common.sh"
runs=11
models=20000
read_runs_and_models "$@"
qarvex=$(qarvex_program "$root")
# A command needs no display.
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p lib/232Code lib/Config
cp "$root/examples/Config/template.ini" lib/Config/
awk -v n="$models" 'BEGIN {
    for (i = 0; i < n; i++) {
        brand = sprintf("lib/232Code/Brand%04d", int(i / 100))
        if (i % 100 == 0) system("mkdir -p " brand)
        file = sprintf("%s/Model-%03d.ini", brand, i % 100)
        printf "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E %02X 03\r\nClose=02 50 4F 46 03\r\n", i % 256 > file
        printf "Rgb=02 49 49 53 3A 52 47 31 03\r\nDefine=02 49 49 53 3A 48 44 31 03\r\n" > file
        printf "Models=PX-%d, PX-%dW, PX-%dU\r\nSource=manual p. %d (high)\r\n", i, i, i, i % 90 > file
        close(file)
    }
}'
cd lib

ms() { echo $((($2 - $1) / 1000000)); }

check=() find=() export=() grep=() cat=()
# One untimed round first: the files in the page cache for both sides.
"$qarvex" check >/dev/null || true
for ((i = 0; i < runs; i++)); do
    t0=$(now); "$qarvex" check >/dev/null || true; t1=$(now); check+=($(ms "$t0" "$t1"))
    t0=$(now); grep -r -l "NOTHERE-7" 232Code >/dev/null || true; t1=$(now); grep+=($(ms "$t0" "$t1"))
    t0=$(now); "$qarvex" find "NOTHERE-7" >/dev/null || true; t1=$(now); find+=($(ms "$t0" "$t1"))
    t0=$(now); "$qarvex" export ../out.csv >/dev/null 2>&1; t1=$(now); export+=($(ms "$t0" "$t1"))
    t0=$(now); cat 232Code/*/*.ini >/dev/null; t1=$(now); cat+=($(ms "$t0" "$t1"))
done
mc=$(median "${check[@]}") mf=$(median "${find[@]}") me=$(median "${export[@]}")
mg=$(median "${grep[@]}") mk=$(median "${cat[@]}")
echo "models: $models, runs: $runs (medians; whole processes, start-up included)"
echo "qarvex check:         ${mc} ms (runs: ${check[*]})"
echo "qarvex find:          ${mf} ms (runs: ${find[*]})"
echo "grep -r of one text:  ${mg} ms (runs: ${grep[*]})"
echo "qarvex export:        ${me} ms (runs: ${export[*]})"
echo "cat of every model:   ${mk} ms (runs: ${cat[*]})"
awk -v c="$mc" -v f="$mf" -v e="$me" -v g="$mg" -v k="$mk" 'BEGIN {
    printf "ratio check/grep:  %.2f (goal: at most 2)\n", c / g
    printf "ratio find/grep:   %.2f (goal: at most 1.5)\n", f / g
    printf "ratio export/cat:  %.2f (goal: at most 1.5)\n", e / k
}'
