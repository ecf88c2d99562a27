#!/usr/bin/env bash
# Installs what is missing, builds Fernwright and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the program and its installation need: the tests, benchmarks and fuzz targets take longer to
# build than the program itself, and scripts/test.sh builds them in the same folder.
cmake --build build -j "$(nproc)" --target fernwright fw_desktop_icons fw_gesture_clip_files fw_gnome_extension
program=build/src/app/fernwright
# On Plasma's Wayland, KWin lets the program post keys and clicks only through an entry naming it, and
# before it answers the program at all it reads the whole executable while the desktop stands still:
# seconds for the build with its debug information. A stripped copy installed in a folder of the build's
# own, which the entry names, keeps that pause short.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [[ "${XDG_CURRENT_DESKTOP:-}" == *KDE* ]]; then
    if ! cmake --install build --prefix "$PWD/build/stripped" --strip >build/stripped-install.log 2>&1; then
        cat build/stripped-install.log >&2
        exit 1
    fi
    program=build/stripped/bin/fernwright
    bash scripts/kwin-entry.sh "$program"
fi
exec "$program" "$@"
