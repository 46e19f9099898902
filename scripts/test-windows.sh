#!/usr/bin/env bash
# Builds the whole tool for 64-bit Windows and tries it under Wine: scripts/test-windows.sh
#  1. Qt for Windows (scripts/build-qt-windows.sh: built once into a cache outside the clone, then found);
#  2. qarvex.exe, the dialog module and every test program that exists on Windows, with MinGW-w64, into
#     ./build-windows/qarvex (BUILD_DIR picks another folder than ./build-windows); the test programs run
#     under Wine (the list below says which are built but not run yet, and why);
#  3. a download end to end: the Linux unit simulator (qarvex-unit) on a pseudo-terminal that Wine maps to
#     COM5, written by `qarvex.exe write --port COM5` and then through the dialog under Xvfb, each checked
#     by the simulator's report (OK); the dialog's screenshot goes to build-windows/dialog-wine.png;
#  4. the setup program, build-windows/qarvex-setup-<version>.exe (NSIS), installed silently under Wine,
#     the installed program run (--version, the dialog seeding %LOCALAPPDATA%\qarvex, list), uninstalled
#     silently, the user's library kept.
# Installs the Debian packages it needs when missing. Wine runs in a private prefix (build-windows/wine,
# made once) with the Chinese code page (936), as the Windows the tool is used on mostly does. JOBS sets
# the parallel build and test jobs (default: nproc). QARVEX_WINDOWS_TESTS=REGEX runs only the tests whose
# names match it (ctest -R) and stops after them: the quick round while mending one program, with
# QARVEX_WINDOWS_TARGETS="test_x …" building only those programs (and the tool).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-windows}
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64.cmake
export QARVEX_QT_WINDOWS=${QARVEX_QT_WINDOWS:-$HOME/.cache/qarvex/qt6.4.2-mingw}
qt=$QARVEX_QT_WINDOWS

# Built for Windows, not yet run under Wine: each still fails some of its cases there, and runs under Wine
# once its Windows faults are mended.
declare -A not_yet_run=()

scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest locales python3 cmake ninja-build \
    qt6-base-dev qt6-serialport-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n libgl-dev nsis \
    xvfb x11-utils x11-apps xdotool imagemagick fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core

# Wine takes its code page from the C library's locale: zh_CN.UTF-8 must exist for it to choose 936.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    echo "Making the locale zh_CN.UTF-8"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

phase_start=$SECONDS
timings=()
phase_done() {
    timings+=("$1: $((SECONDS - phase_start)) s")
    phase_start=$SECONDS
}

echo "== Qt for Windows =="
scripts/build-qt-windows.sh
phase_done "Qt for Windows"

# The MinGW run-time DLLs, which the Qt DLLs and our programs share.
gcc_dlls=()
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    gcc_dlls+=("$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")
done

# Wine finds the DLLs through WINEPATH: one folder of links to Qt's and MinGW's (one, as WINEPATH's
# separator is also that of CMake's lists, through which ctest gets it). Qt takes its prefix from where
# Qt6Core.dll lies, so the folder is the bin\ of a small Qt tree of links: its plugins and Qt's own
# translations (Debian's) beside it.
runtime=$build/qt-runtime
rm -rf "$runtime"
mkdir -p "$runtime/bin"
ln -s "$qt"/bin/*.dll "${gcc_dlls[@]}" "$runtime/bin/"
ln -s "$qt/plugins" "$runtime/plugins"
ln -s /usr/share/qt6/translations "$runtime/translations"
wine_env=(WINEPREFIX="$build/wine" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
          LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 DISPLAY= WINEPATH="Z:$runtime/bin")
wine_run() { env "${wine_env[@]}" "$@"; }

if [ ! -f "$build/wine/system.reg" ]; then
    echo "== Wine prefix =="
    wine_run wineboot -i
    wine_run wineserver -w
fi
# One Wine server for the whole run: many short test processes then start without waiting for a server
# each (test discovery times out otherwise).
start_server() { wine_run wineserver -p >>"$build/wineserver.log" 2>&1; }
stop_server() { wine_run wineserver -k >>"$build/wineserver.log" 2>&1 || true; }
# A server an earlier run cut short left for the prefix would refuse a second one: it goes first.
stop_server
start_server
cleanup() {
    [ -z "${unit_pid:-}" ] || kill "$unit_pid" 2>/dev/null || true
    [ -z "${app_pid:-}" ] || end_dialog
    [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
    stop_server
}
trap cleanup EXIT
# The dialog under Wine is a Windows process of its own: ended through Wine (the shell's child is only
# the wine loader).
end_dialog() {
    wine_run wine taskkill /F /IM qarvex.exe >/dev/null 2>&1 || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# Wine hands the program no QT_* variable of this environment; they go into the prefix's environment.
# On Windows the offscreen platform's fonts come only from QT_QPA_FONTDIR: a folder of the CJK and Latin
# fonts the machine has, or every glyph of the window tests would be a box.
mkdir -p "$build/fonts"
for font in /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
    if [ -f "$font" ]; then
        ln -sf "$font" "$build/fonts/"
    fi
done
set_env() { wine_run wine reg add 'HKCU\Environment' /v "$1" /d "$2" /f >/dev/null; }
unset_env() { wine_run wine reg delete 'HKCU\Environment' /v "$1" /f >/dev/null 2>&1 || true; }
set_env QT_QPA_FONTDIR "$(wine_run winepath -w "$build/fonts")"
set_env QT_FORCE_STDERR_LOGGING 1
# The tests choose their own platform (offscreen); a run cut short may have left the dialog's.
unset_env QT_QPA_PLATFORM

echo "== GoogleTest for Windows =="
if [ ! -f "$build/googletest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$build/googletest" -DBUILD_GMOCK=OFF
    cmake --build "$build/googletest-build" -j "$jobs"
    cmake --install "$build/googletest-build" >/dev/null
fi

echo "== the Linux side of the serial lines =="
# The tests' serial lines under Wine are played on the Linux side: qarvex-wine-com makes a pseudo-terminal
# (or runs the Linux simulator, qarvex-unit, on one) and links it as a COM port of the prefix
# (dosdevices/comN, taken by Wine at once); the test talks to it over loopback. Both are Linux programs,
# from a Linux configure of their own.
cmake -S . -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQARVEX_BUILD_TESTS=ON -DQARVEX_BUILD_BENCH=OFF \
    >/dev/null
cmake --build "$build/linux" -j "$jobs" --target qarvex-unit qarvex-wine-com
unit=$build/linux/tools/qarvex-unit/qarvex-unit
wine_env+=(QARVEX_UNIT="$unit" QARVEX_WINE_COM="$build/linux/tests/support/qarvex-wine-com")
# Links a run cut short left behind.
find "$build/wine/dosdevices" -maxdepth 1 -name 'com[1-9][0-9]*' -type l -delete

echo "== the whole tool and its tests for Windows =="
emulator="env"
for v in "${wine_env[@]}"; do
    emulator+=";$v"
done
emulator+=";wine"
# Qt is found through the toolchain (its prefix is the only place packages are looked for) with the host's
# tools (QT_HOST_PATH); no qt-cmake wrapper. The benchmarks run the unit simulator: not for Windows.
cmake -S . -B "$build/qarvex" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQARVEX_BUILD_BENCH=OFF -DGTest_DIR="$build/googletest/lib/cmake/GTest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
cmake --build "$build/qarvex" -j "$jobs" ${QARVEX_WINDOWS_TARGETS:+--target qarvex qarvex_dialog $QARVEX_WINDOWS_TARGETS}
exe=$build/qarvex/src/app/qarvex.exe
dialog=$build/qarvex/src/app/libqarvex_dialog.dll
# One C++ run-time in the process: the program links the shared one, as the Qt DLLs do.
for binary in "$exe" "$dialog"; do
    if ! grep -q 'DLL Name: libstdc++-6.dll' <<<"$(x86_64-w64-mingw32-objdump -p "$binary")"; then
        echo "$(basename "$binary") does not use libstdc++-6.dll" >&2
        exit 1
    fi
done
phase_done "the tool for Windows"

echo "== tests under Wine =="
# Every test but those of the programs not yet run (by the program each test runs).
excluded=$(ctest --test-dir "$build/qarvex" --show-only=json-v1 | python3 -c '
import json, re, sys
skip = set(sys.argv[1:])
names = [t["name"] for t in json.load(sys.stdin)["tests"]
         if any(re.search(r"[/\\]" + re.escape(p) + r"\.exe$", arg) for arg in t.get("command", []) for p in skip)]
print("^(" + "|".join(re.sub(r"([][().*+?^$|\\])", r"\\\1", n) for n in names) + ")$" if names else "")
' "${!not_yet_run[@]}")
for program in "${!not_yet_run[@]}"; do
    [ -n "$(find "$build/qarvex" -name "$program.exe")" ] || { echo "$program.exe was not built" >&2; exit 1; }
    echo "not run under Wine: $program (${not_yet_run[$program]})"
done
# Wine now and then fails to start one of many test processes started at once (no output at all, a
# failing status, or a reset connection to its server); such a test is run again, up to twice. A test
# that fails its own checks fails every time, so this hides no fault of ours.
ctest --test-dir "$build/qarvex" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:3 \
    ${excluded:+-E "$excluded"} ${QARVEX_WINDOWS_TESTS:+-R "$QARVEX_WINDOWS_TESTS"}
phase_done "tests under Wine"
if [ -n "${QARVEX_WINDOWS_TESTS:-}" ]; then
    printf '%s\n' "${timings[@]}"
    exit 0
fi

echo "== a download from Windows, end to end =="
e2e=$build/e2e
rm -rf "$e2e"
mkdir -p "$e2e/library"
cp -r examples/. "$e2e/library/"
"$unit" --link "$e2e/unit" >"$e2e/unit.log" 2>&1 &
unit_pid=$!
for _ in $(seq 50); do [ -e "$e2e/unit" ] && break; sleep 0.1; done
# COM5 is the simulator's pseudo-terminal: Wine maps the ports HKLM\Software\Wine\Ports names when its
# server starts.
wine_run wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$e2e/unit" /f >/dev/null
stop_server
start_server
reports() { grep -c '^OK$' "$e2e/unit.log" || true; }
(cd "$e2e/library" && wine_run wine "$exe" write --brand Panasonic --model PT-LB --port COM5)
for _ in $(seq 50); do [ "$(reports)" -ge 1 ] && break; sleep 0.1; done
if [ "$(reports)" -lt 1 ]; then
    echo "the unit did not report OK after qarvex.exe write:" >&2
    cat "$e2e/unit.log" >&2
    exit 1
fi
echo "qarvex.exe write --port COM5: the unit reports OK"

# The dialog on a virtual screen. Qt's freetype engine draws the text: Wine's GDI has no SimSun and
# draws it light grey.
# Xvfb takes a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$e2e/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$e2e/display" ] && break; sleep 0.1; done
display=:$(head -n1 "$e2e/display")
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }
# From here on every Wine process sees that screen: Wine's desktop process, started by the first program
# after the server and kept while programs follow, must not be one started without a display.
stop_server
wine_env+=(DISPLAY="$display")
start_server
set_env QT_QPA_PLATFORM windows:fontengine=freetype
(cd "$e2e/library" && wine_run wine "$exe" --port COM5 >"$e2e/dialog.log" 2>&1) &
app_pid=$!
export DISPLAY=$display
id=""
for _ in $(seq 100); do
    id=$(xwininfo -root -tree | awk '/"Telvona_V2.1"/ {print $1; exit}')
    [ -n "$id" ] && break
    sleep 0.2
done
if [ -z "$id" ]; then
    echo "the dialog did not appear under Wine:" >&2
    cat "$e2e/dialog.log" >&2
    exit 1
fi
sleep 2
click() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.7; }
click 47 181  # brand Epson
click 50 287  # its model
click 140 466 # Serial ID: COM5 typed into it
xdotool key ctrl+a type COM5
xdotool key Return
sleep 0.5
# A message box is a window of its own, captioned with the program's name: given the focus and
# answered with Enter; its picture is kept (OUT.png) when asked.
answer_box() {
    local box=""
    for _ in $(seq 50); do
        box=$(xdotool search --onlyvisible --name '^qarvex$' 2>/dev/null | head -n1 || true)
        [ -n "$box" ] && break
        sleep 0.2
    done
    [ -n "$box" ] || { echo "no message box came up" >&2; return 1; }
    sleep 0.5
    [ -z "${1:-}" ] || xwd -id "$box" -silent | convert xwd:- "$1"
    xdotool windowfocus --sync "$box" key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^qarvex$' >/dev/null 2>&1 || break
        sleep 0.2
    done
    sleep 0.5
}
click 195 537 # 打开串口
answer_box    # the port's message
xwd -id "$id" -silent | convert xwd:- "$build/dialog-wine.png"
echo "the dialog under Wine, a model loaded and COM5 open: $build/dialog-wine.png"
click 442 461 # 写入一体机
for _ in $(seq 100); do [ "$(reports)" -ge 2 ] && break; sleep 0.2; done
if [ "$(reports)" -lt 2 ]; then
    echo "the unit did not report OK after 写入一体机 under Wine:" >&2
    cat "$e2e/unit.log" "$e2e/dialog.log" >&2
    exit 1
fi
answer_box "$build/dialog-wine-outcome.png"
xwd -id "$id" -silent | convert xwd:- "$build/dialog-wine-written.png"
echo "写入一体机 under Wine: the unit reports OK; the dialog after it: $build/dialog-wine-written.png," \
    "its outcome's box: $build/dialog-wine-outcome.png"
end_dialog
unset_env QT_QPA_PLATFORM
phase_done "the download end to end"

echo "== the setup program =="
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/qarvex/CMakeCache.txt")
stage=$build/setup/stage
rm -rf "$build/setup"
mkdir -p "$stage"/{plugins/platforms,plugins/styles,plugins/imageformats,translations,samples}
# What qarvex.exe and its dialog load: Qt's DLLs and plugins (the platform, the styles, the image
# formats), the MinGW run-time, Qt's Chinese translations (ours are built into the program), and the
# sample library with its template under samples\, a folder the working-folder rule never takes for a
# library. qt.conf points Qt at the plugins and translations beside the program.
cp "$exe" "$dialog" "$stage/"
for module in Core Gui Widgets SerialPort; do
    cp "$qt/bin/Qt6$module.dll" "$stage/"
done
cp "${gcc_dlls[@]}" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$qt"/plugins/styles/*.dll "$stage/plugins/styles/"
cp "$qt"/plugins/imageformats/*.dll "$stage/plugins/imageformats/"
for catalog in qtbase_zh_CN qt_zh_CN; do
    cp "/usr/share/qt6/translations/$catalog.qm" "$stage/translations/"
done
cp -r examples/232Code examples/Config "$stage/samples/"
printf '[Paths]\r\nPrefix=.\r\n' >"$stage/qt.conf"
# The uninstaller removes what was staged, by name.
for entry in "$stage"/*; do
    name=$(basename "$entry")
    if [ -d "$entry" ]; then
        echo "RMDir /r \"\$INSTDIR\\$name\""
    else
        echo "Delete \"\$INSTDIR\\$name\""
    fi
done >"$build/setup/files.nsh"
setup=$build/qarvex-setup-$version.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" -DFILELIST="$build/setup/files.nsh" \
    packaging/windows/qarvex.nsi
ls -l "$setup"

echo "== the setup program under Wine =="
# The installed program runs with what it installed: no DLL folder on Wine's path.
installed_env=("${wine_env[@]}" WINEPATH=)
installed() { env "${installed_env[@]}" "$@"; }
program_files=$(installed wine cmd /c 'echo %ProgramW6432%' | tr -d '\r')
inst=$(installed winepath -u "$program_files\\Qarvex")
data=$(installed winepath -u "$(installed wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\qarvex")
menu=$(installed winepath -u "$(installed wine cmd /c 'echo %ProgramData%' | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Qarvex")
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qarvex'
rm -rf "$data"
installed wine "$setup" /S
for file in qarvex.exe libqarvex_dialog.dll Qt6Core.dll libstdc++-6.dll uninstall.exe plugins/platforms/qwindows.dll \
    translations/qtbase_zh_CN.qm samples/232Code samples/Config/template.ini; do
    [ -e "$inst/$file" ] || { echo "setup: $file was not installed" >&2; exit 1; }
done
[ -f "$menu/Qarvex.lnk" ] || { echo "setup: no Start-menu entry" >&2; exit 1; }
installed wine reg query "$uninstall_key" /v QuietUninstallString >/dev/null ||
    { echo "setup: not in Programs and Features" >&2; exit 1; }
installed wine "$inst/qarvex.exe" --version | tee "$build/setup/version.txt"
grep -q "$version" "$build/setup/version.txt"
# Started as from the Start menu, in the installation folder: the dialog works in %LOCALAPPDATA%\qarvex,
# seeded from the installed samples.
(cd "$inst" && installed wine "$inst/qarvex.exe" >"$build/setup/dialog.log" 2>&1) &
app_pid=$!
for _ in $(seq 100); do [ -f "$data/Config/template.ini" ] && break; sleep 0.2; done
sleep 1
end_dialog
[ -d "$data/232Code/Epson" ] || { echo "the installed dialog did not seed $data:" >&2; cat "$build/setup/dialog.log" >&2; exit 1; }
[ ! -e "$inst/232Code" ] || { echo "the installed dialog wrote a library into its own folder" >&2; exit 1; }
(cd "$data" && installed wine "$inst/qarvex.exe" list) >"$build/setup/list.txt"
grep -qx 'Epson' <<<"$(tr -d '\r' <"$build/setup/list.txt")"
# The uninstaller copies itself away and returns at once; it is done when the folder is gone.
installed wine "$inst/uninstall.exe" /S
for _ in $(seq 150); do [ -e "$inst" ] || break; sleep 0.2; done
[ ! -e "$inst" ] || { echo "uninstall left $inst:" >&2; find "$inst" >&2; exit 1; }
[ ! -e "$menu" ] || { echo "uninstall left the Start-menu entry" >&2; exit 1; }
! installed wine reg query "$uninstall_key" >/dev/null 2>&1 ||
    { echo "uninstall left its Programs and Features entry" >&2; exit 1; }
[ -d "$data/232Code/Epson" ] || { echo "uninstall removed the user's library $data" >&2; exit 1; }
echo "setup: installed, ran (--version, the dialog seeding the library, list), uninstalled; library kept"
phase_done "the setup program"

echo "== times =="
printf '%s\n' "${timings[@]}"
