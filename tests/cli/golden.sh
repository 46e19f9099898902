#!/usr/bin/env bash
# What the tool sends, writes and says, byte for byte as recorded in tests/cli/golden/: the configuration
# image of every sample model, an export of the sample library, a model file after a replacing import (the
# same rewrite as 修改), the download log's line and the unit's report of a download to the simulator, a
# try exchange with the simulated projector, codes in both forms, and --help in both languages. The time of
# day, the durations and the simulator's device are masked; everything else must match.
# Usage: golden.sh QARVEX QARVEX_UNIT SOURCE_DIR [--update]   (--update records the outputs anew)
set -euo pipefail
qarvex=$1
unit=$2
source=$3
update=${4:-}
golden=$source/tests/cli/golden

work=$(mktemp -d)
unit_pid=
cleanup() {
    [ -n "$unit_pid" ] && kill "$unit_pid" 2>/dev/null && wait "$unit_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
out=$work/out
mkdir -p "$out" "$work/lib"
cp -r "$source/examples/232Code" "$source/examples/Config" "$work/lib/"
cd "$work/lib"
export LC_ALL=C.UTF-8 LANG=C.UTF-8

# A simulator on a pseudo-terminal: its first line is the device. Sets device and unit_pid; the rest of
# its report goes to the file named.
start_unit() {
    local report=$1
    shift
    mkfifo "$work/fifo"
    "$unit" "$@" >"$work/fifo" &
    unit_pid=$!
    exec 3<"$work/fifo"
    rm -f "$work/fifo"
    read -r -t 10 device <&3
    cat <&3 >"$report" &
    exec 3<&-
}
stop_unit() {
    kill "$unit_pid" 2>/dev/null || true
    wait "$unit_pid" 2>/dev/null || true
    unit_pid=
    wait
}

# The image of every sample model, at two delays and both protocols' rates. Names are read a line each:
# model names hold spaces.
"$qarvex" list >"$work/brands"
while IFS= read -r brand; do
    "$qarvex" list "$brand" >"$work/models"
    while IFS= read -r model; do
        echo "$brand/$model"
        "$qarvex" image --brand "$brand" --model "$model"
        "$qarvex" image --brand "$brand" --model "$model" --delay 3:59
    done <"$work/models"
done <"$work/brands" >"$out/images.txt"

"$qarvex" export - >"$out/export.csv" 2>"$out/export.err"

for code in '"PWR ON" 0D' '0x02,0x50,0x4F,0x4E,0x03' 'BE EF 03 06 00 BA D2 01 00 00 60 01 00' '%1POWR 1<CR>' \
    '7Eh 30 30 30 20 31 0D' '2,80,79,78,3' 'BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01 00' \
    'A9 17 2E 00 00 00 {or 2-6} 9A'; do
    "$qarvex" hex --show -- "$code"
done >"$out/hex.txt"

# A replacing import of a model file with other lines and LF line ends: the rewrite keeps them.
printf '; NEC P554W, from the manual\nBaudRate=9600\nParity=0\nOpen=02 00 00 00 00 02\nClose=02 01 00 00 00 03\nRgb=\nDefine=\nNote=kept\n' \
    >232Code/NEC/P554W.ini
printf '品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\nNEC,P554W,19200,EVEN,02 00 00 00 00 02,02 01 00 00 00 03,02 03 00 00 02 01 01 09,02 03 00 00 02 01 1A 22\r\n' \
    >replace.csv
"$qarvex" import replace.csv --replace --dry-run >"$out/import-dry-run.txt" 2>&1 || true
"$qarvex" import replace.csv --replace >"$out/import.txt" 2>&1 || true
cp 232Code/NEC/P554W.ini "$out/P554W-after-replace.ini"

# A download to the simulated unit: what it received, what the command said, the log's line.
start_unit "$work/unit-report.txt" --once
"$qarvex" write --brand Panasonic --model PT-LB --port "$device" --delay 1:30 >"$out/write.txt" 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$unit_pid" 2>/dev/null || break; sleep 0.05; done
stop_unit
cp "$work/unit-report.txt" "$out/unit-report.txt"
# 时间 is the first column and 用时(ms) the last: masked.
sed -E "2,\$ s/^[^,]*,/TIME,/; 2,\$ s/,[0-9]+\r\$/,MS\r/; s#$device#DEVICE#" logs/downloads.csv >"$out/downloads.csv"

# One exchange with the simulated projector.
start_unit "$work/projector-report.txt" --projector
"$qarvex" try --brand Epson --model EB-X41 --command on --port "$device" 2>&1 |
    sed -E "s/^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} /TIME /; s/（[0-9]+ ms）/（MS）/; s#$device#DEVICE#" >"$out/try.txt" || true
stop_unit

"$qarvex" --help >"$out/help-zh.txt"
"$qarvex" --help --lang en >"$out/help-en.txt"

if [ "$update" = --update ]; then
    rm -rf "$golden"
    cp -r "$out" "$golden"
    echo "golden outputs recorded in tests/cli/golden"
    exit 0
fi
if ! diff -r "$golden" "$out"; then
    echo "golden: the outputs above differ from tests/cli/golden (golden.sh ... --update records them anew)" >&2
    exit 1
fi
echo "golden: $(ls "$golden" | wc -l) outputs the same byte for byte"
