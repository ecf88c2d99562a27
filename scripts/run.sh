#!/usr/bin/env bash
# Installs what is missing, builds Fernwright and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ ! -x build/src/app/fernwright ]; then
    echo "The fernwright executable is not part of the build yet; the libraries and tests were built."
    exit 0
fi
# On Plasma's Wayland, KWin lets the built program post keys and clicks only through an entry naming it.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [[ "${XDG_CURRENT_DESKTOP:-}" == *KDE* ]]; then
    bash scripts/kwin-entry.sh build/src/app/fernwright
fi
exec build/src/app/fernwright "$@"
