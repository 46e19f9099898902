#!/usr/bin/env bash
# Installs the Debian packages Qarvex needs to build, test and run that are not installed yet:
# scripts/install-deps.sh [PACKAGE...]   (packages given: those instead of the usual list)
# Uses sudo when not run as root (passing DEBIAN_FRONTEND through it, so apt never stops to ask). Installs
# nothing when everything is there. The usual list covers every script in scripts/ (the screenshots use
# Xvfb, xwd, xwininfo, xdotool and ImageMagick) and the package checks (lintian, mandoc, groff).
set -euo pipefail

packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(
    g++ cmake ninja-build pkg-config file dpkg-dev
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev libgl-dev
    libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev clang git
    fonts-noto-cjk fonts-arphic-uming fonts-wqy-microhei
    lrzsz socat xvfb xauth x11-apps x11-utils xdotool imagemagick desktop-file-utils appstream man-db
    lintian mandoc groff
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
# sudo resets the environment, so the frontend is given to apt-get on its own command line.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
# Another apt (an unattended upgrade) may hold the lock: wait for it up to ten minutes.
apt+=(-o DPkg::Lock::Timeout=600)
# That option covers dpkg's lock, not the package lists' that update takes (an unattended upgrade's
# update holds it): update is tried again while another apt holds it, every 5 s for ten minutes as well.
tries=0
until out=$($sudo env LC_ALL=C "${apt[@]}" update -qq 2>&1); do
    if ! grep -q "Could not get lock" <<<"$out" || [ $((tries += 1)) -ge 120 ]; then
        printf '%s\n' "$out" >&2
        exit 1
    fi
    [ "$tries" -gt 1 ] || echo "Another apt holds the package lists; waiting for it." >&2
    sleep 5
done
[ -z "$out" ] || printf '%s\n' "$out"
$sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
