#!/usr/bin/env bash
# The import's plan on large files: qarvex import FILE --dry-run (the whole command: reading, the plan of
# every row and its report, printed to /dev/null) on CSV files of N rows in four shapes, each run whole as
# its own process. Prints per shape the file's size, the median wall time and the median peak resident
# memory (/usr/bin/time's maximum resident set size), and the peak as a multiple of the file.
#   bench/import-plan.sh [--rows N] [--runs R] [--qarvex PATH]
# Without --qarvex it builds qarvex (Release) in ./build-bench (or $QARVEX_BENCH_BUILD). The files and the
# code library lie in a temporary folder, removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rows=1000000
runs=3
qarvex=
while [ $# -gt 0 ]; do
    case "$1" in
    --rows) rows=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --qarvex) qarvex=$(realpath "$2"); shift 2 ;;
    *)
        echo "usage: $0 [--rows N] [--runs R] [--qarvex PATH]" >&2
        exit 2
        ;;
    esac
done
if [ -z "$qarvex" ]; then
    build=${QARVEX_BENCH_BUILD:-$root/build-bench}
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQARVEX_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j 8 --target qarvex >/dev/null
    qarvex=$build/src/app/qarvex
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work LANG=C.UTF-8
mkdir -p Config 232Code
printf 'BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n' >Config/template.ini
# A library of 10 brands x 100 models, for the rows that replace.
for b in $(seq 0 9); do
    mkdir -p "232Code/Brand$b"
    for m in $(seq 0 99); do
        printf 'BaudRate=9600\r\nParity=0\r\nOpen=50\r\nClose=\r\nRgb=\r\nDefine=\r\n' >"232Code/Brand$b/M$m.ini"
    done
done

header='品牌,型号,波特率,校验,开机,关机,VGA,HDMI'
# new: every row a model of its own, 1000 rows a brand.
awk -v n="$rows" -v h="$header" 'BEGIN { printf "\xEF\xBB\xBF%s\r\n", h;
    for (i = 0; i < n; i++) printf "New%d,Model %d,9600,NONE,50 57 52 20 4F 4E 0D,,AA,\r\n", int(i / 1000), i }' >new.csv
# repeated: one row again and again.
awk -v n="$rows" -v h="$header" 'BEGIN { printf "%s\r\n", h;
    for (i = 0; i < n; i++) printf "Epson,EB-X41,9600,NONE,50 57 52 20 4F 4E 0D,,,\r\n" }' >repeated.csv
# refused: every row with a baud rate that is no number.
awk -v n="$rows" -v h="$header" 'BEGIN { printf "%s\r\n", h;
    for (i = 0; i < n; i++) printf "Epson,M%d,96OO,NONE,,,,\r\n", i }' >refused.csv
# replace: the library's 1000 models with other values (with --replace), then new models.
awk -v n="$rows" -v h="$header" 'BEGIN { printf "%s\r\n", h;
    for (i = 0; i < n; i++) if (i < 1000) printf "Brand%d,M%d,19200,EVEN,51,,,\r\n", int(i / 100), i % 100;
    else printf "New%d,Model %d,9600,NONE,50,,,\r\n", int(i / 1000), i }' >replace.csv

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %9s %9s %10s %10s %8s\n' shape rows "file MB" "wall s" "peak MB" "peak/file"
for shape in new repeated refused replace; do
    extra=()
    [ "$shape" = replace ] && extra=(--replace)
    : >times
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o time1 "$qarvex" import "$shape.csv" --dry-run "${extra[@]}" >/dev/null 2>&1 || true
        tail -n 1 time1 >>times # behind "Command exited with non-zero status 2" of a refused file
    done
    wall=$(awk '{ print $1 }' times | median)
    peak_kb=$(awk '{ print $2 }' times | median)
    size=$(stat -c %s "$shape.csv")
    awk -v s="$shape" -v r="$rows" -v f="$size" -v w="$wall" -v p="$peak_kb" \
        'BEGIN { printf "%-9s %9d %9.1f %10.2f %10.1f %8.1f\n", s, r, f / 1e6, w, p * 1024 / 1e6, p * 1024 / f }'
done
