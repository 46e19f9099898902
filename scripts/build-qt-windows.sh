#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (qtbase and qtserialport, shared, Release) from Debian's own source packages
# with Debian's MinGW-w64 (the posix thread model, which Qt 6 needs): scripts/build-qt-windows.sh
# The source packages are those of the host's Qt, so the host's moc, rcc, uic, lupdate and lrelease (Debian's)
# fit the Windows libraries. Installs into QARVEX_QT_WINDOWS (default ~/.cache/qarvex/qt6.4.2-mingw), outside
# the clone, so that every clone and every CI run on the machine shares one build; does nothing when that
# folder is there and whole (its stamp file is written last, after both modules are installed).
# Installs only Debian packages and downloads nothing else: the sources come through `apt-get source`, for
# which a deb-src entry is made from the machine's own apt entry (same address, suites and components) when
# there is none. JOBS sets the parallel build jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

prefix=${QARVEX_QT_WINDOWS:-$HOME/.cache/qarvex/qt6.4.2-mingw}
stamp=$prefix/qarvex-qt-complete

if [ -f "$stamp" ]; then
    echo "Qt for Windows is built: $prefix ($(cat "$stamp"))"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# dpkg-dev unpacks the source packages; the host's Qt gives the tools the Windows build runs.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev xz-utils \
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
# The source versions of the host's Qt (a binary-only rebuild adds +bN to a binary package's version).
source_version() {
    local v
    v=$(dpkg-query -W -f='${Version}' "$1")
    echo "${v%+b[0-9]*}"
}
host_version=$(source_version qt6-base-dev)
serial_version=$(source_version qt6-serialport-dev)

# A deb-src entry beside each deb entry the machine already has, unless it has one.
has_deb_src() {
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
        grep -qsE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
    echo "Adding deb-src entries made from the machine's apt entries"
    entries=""
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        entries+=$(sed -E 's/^([[:space:]]*Types:[[:space:]]*)deb[[:space:]]*$/\1deb-src/' "$f")$'\n\n'
    done
    if [ -n "$entries" ]; then
        printf '%s' "$entries" | $sudo tee /etc/apt/sources.list.d/qarvex-deb-src.sources >/dev/null
    fi
    lists=""
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        lists+=$(sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f")$'\n'
    done
    if [ -n "${lists//[[:space:]]/}" ]; then
        printf '%s' "$lists" | $sudo tee /etc/apt/sources.list.d/qarvex-deb-src.list >/dev/null
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

work=$prefix.build
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"

echo "== Debian's sources of qt6-base and qt6-serialport (host Qt $host_version) =="
# The same version as the host's tools: a Windows Qt newer or older than its moc would not build.
apt-get source -qq "qt6-base=$host_version" "qt6-serialport=$serial_version"
base_src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
serial_src=$(find . -maxdepth 1 -type d -name 'qt6-serialport-*' | head -n1)
[ -d "$base_src" ] && [ -d "$serial_src" ] || { echo "source packages not unpacked" >&2; exit 1; }

echo "== qtbase for Windows =="
# Off: what the tool does not use (network, sql, dbus, printing, concurrent, vulkan) and the tablet events,
# whose Windows code needs wintab.h, which MinGW lacks and Debian's source drops. Bundled: zlib, pcre2,
# libpng, libjpeg, harfbuzz and FreeType (the freetype font engine draws CJK text under Wine's GDI).
# Left as they are: direct2d (the windows platform plugin needs its DirectWrite font database) and OpenGL.
cmake -S "$base_src" -B qtbase-build -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DQARVEX_QT_WINDOWS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_freetype=ON -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF
cmake --build qtbase-build -j "$jobs"
cmake --install qtbase-build >/dev/null

echo "== qtserialport for Windows =="
"$prefix/bin/qt-cmake" -S "$serial_src" -B qtserialport-build -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF
cmake --build qtserialport-build -j "$jobs"
cmake --install qtserialport-build >/dev/null

cd "$root"
rm -rf "$work"
echo "qt6-base $host_version, MinGW-w64 $(x86_64-w64-mingw32-g++-posix -dumpversion)" >"$stamp"
echo "Qt for Windows built: $prefix"
