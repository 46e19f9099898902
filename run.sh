#!/usr/bin/env bash
# Installs what is missing, builds Qarvex and starts it: ./run.sh [qarvex options]
# The tool works in a data folder that holds the code library (232Code) and the template (Config):
# ${XDG_DATA_HOME:-~/.local/share}/qarvex, seeded from examples/ on first use and never overwritten.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qarvex qarvex-unit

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
exec "$here/build/src/app/qarvex" "$@"
