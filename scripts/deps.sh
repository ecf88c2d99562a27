#!/usr/bin/env bash
# Installs every Debian package that building and testing Fernwright needs. Idempotent: it only asks
# apt-get for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libexpected-dev libsqlite3-dev libssl-dev libarchive-dev libicu-dev libfmt-dev
    qt6-base-dev qt6-qpa-plugins # the X11 platform plugin the program needs on a desktop
    qt6-svg-dev # the editor's symbols are drawn from the program's own SVG glyphs
    xdg-utils
    libudev-dev libevdev-dev # finding trackpads and reading their contacts
    umockdev libumockdev-dev # the trackpad tests' mock devices
    fonts-dejavu-core # the offscreen Qt tests measure and draw text
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
