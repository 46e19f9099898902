#!/usr/bin/env bash
# Installs the Debian packages Qarvex needs to build, test and run that are not installed yet:
# scripts/install-deps.sh [PACKAGE...]   (packages given: those instead of the usual list)
# Uses sudo when not run as root. Installs nothing when everything is there.
# The screenshot scripts need xvfb (Xvfb), x11-utils (xwininfo), x11-apps (xwd), xdotool and imagemagick.
set -euo pipefail

packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(
    g++ cmake ninja-build pkg-config file dpkg-dev
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev clang
    fonts-noto-cjk fonts-wqy-microhei
    lrzsz socat xvfb xauth x11-apps x11-utils xdotool imagemagick desktop-file-utils appstream man-db
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
