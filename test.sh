#!/usr/bin/env bash
# Builds Qarvex and runs every test: ./test.sh
# Installs missing Debian packages first (see scripts/install-deps.sh). The build goes to ./build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
