#!/usr/bin/env bash
# Builds the plain C++ cores (the code library, the download core and the port names) and their tests for
# 64-bit Windows with MinGW-w64 and runs them under Wine, then compiles every source file under src/ for
# Windows, syntax only, against Debian's Qt 6 headers: scripts/test-windows.sh
# Installs the cross compiler, Wine and GoogleTest's sources when missing. Everything goes to
# ./build-windows (BUILD_DIR picks another folder): GoogleTest built with the same compiler, a private
# Wine prefix (made once), the cores and the tests, the Linux configure the syntax check takes its
# commands from. Wine runs with the Chinese code page (936), as the Windows the tool is used on mostly
# does. JOBS sets the parallel build and test jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-windows}
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64.cmake

scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest locales python3 \
    qt6-base-dev qt6-serialport-dev qt6-l10n-tools qt6-tools-dev libgl-dev

# Wine takes its code page from the C library's locale: zh_CN.UTF-8 must exist for it to choose 936.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    echo "Making the locale zh_CN.UTF-8"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

mkdir -p "$build"
wine_env=(WINEPREFIX="$build/wine" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
          LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 DISPLAY=)

if [ ! -f "$build/wine/system.reg" ]; then
    echo "== Wine prefix =="
    env "${wine_env[@]}" wineboot -i
    env "${wine_env[@]}" wineserver -w
fi

echo "== GoogleTest for Windows =="
if [ ! -f "$build/googletest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$build/googletest" -DBUILD_GMOCK=OFF
    cmake --build "$build/googletest-build" -j "$jobs"
    cmake --install "$build/googletest-build" >/dev/null
fi

echo "== cores and tests for Windows =="
emulator="env"
for v in "${wine_env[@]}"; do
    emulator+=";$v"
done
emulator+=";wine"
cmake -S . -B "$build/qarvex" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQARVEX_CORE_ONLY=ON -DQARVEX_BUILD_BENCH=OFF -DGTest_DIR="$build/googletest/lib/cmake/GTest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
cmake --build "$build/qarvex" -j "$jobs"

echo "== tests under Wine =="
# Wine now and then fails to start one of many test processes started at once (no output at all, a
# failing status, or a reset connection to its server); such a test is run again, up to twice. A test
# that fails its own checks fails every time, so this hides no fault of ours.
ctest --test-dir "$build/qarvex" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:3

echo "== every source file for Windows, syntax only =="
# The dialog, the serial control and the command line need Qt for Windows to link, which is not built
# here; their Windows branches are compiled all the same, with the commands of a Linux configure (the
# build's own defines and include paths) run through MinGW-w64 with -fsyntax-only. xcb is Linux-only.
cmake -S . -B "$build/syntax" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARVEX_BUILD_TESTS=OFF \
    -DQARVEX_BUILD_BENCH=OFF -DQARVEX_XCB=OFF >/dev/null
python3 scripts/check-windows-syntax.py "$build/syntax/compile_commands.json" "$root" "$jobs"
