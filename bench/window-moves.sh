#!/usr/bin/env bash
# Side by side on a private X server with openbox: how fast a key maximises an xterm with Fernwright, and
# with sxhkd running wmctrl. xterm keeps to its character cells, so the window manager grants it another size
# than the one asked for. Each side is measured twice: on an idle machine and with every CPU busy
# (stress-ng, one worker per core). fw_window_move_probe presses the key through XTest and waits until the
# window is at its final frame; for Fernwright it also watches Fernwright's main thread to time how long it
# stays away from its event loop.
#
# Without xterm, the probe shows a stand-in window that keeps to character cells as xterm does. --no-peer
# measures Fernwright alone.
#
#     bench/window-moves.sh [--no-peer] [BUILD_DIR] [PRESSES]   (sxhkd, wmctrl, stress-ng, openbox, Xvfb)
set -euo pipefail

peer=true
if [[ ${1:-} == --no-peer ]]; then
    peer=false
    shift
fi
build=$(realpath "${1:-build}")
presses=${2:-60}
fernwright=$build/src/app/fernwright
probe=$build/bench/fw_window_move_probe
tools=(Xvfb openbox xdotool xprop stress-ng "$fernwright" "$probe")
if $peer; then tools+=(sxhkd wmctrl); fi
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

source "$(dirname "$0")/private-x.sh"
source "$(dirname "$0")/window-moves/scene.sh"

measure() { # label [--pid PID]
    local label=$1
    shift
    xdotool windowactivate --sync "$target" 2>/dev/null || true
    "$probe" --window "$target" --key "$f5" --presses "$presses" --label "$label" "$@"
    start_stress
    xdotool windowactivate --sync "$target" 2>/dev/null || true
    "$probe" --window "$target" --key "$f5" --presses "$presses" --label "$label, all CPUs busy" "$@"
    stop_stress
}

# sxhkd + wmctrl: the same target, the whole screen.
if $peer; then
    cat >"$work/sxhkdrc" <<'CONFIG'
F5
    wmctrl -r :ACTIVE: -e 0,0,0,1920,1080
CONFIG
    sxhkd -c "$work/sxhkdrc" &
    sxhkd=$!
    pids+=($sxhkd)
    sleep 0.5
    measure "sxhkd + wmctrl"
    kill "$sxhkd"
fi

# Fernwright, in a home of its own: F5 maximises the focused window.
fernwright_home
"$fernwright" >/dev/null 2>&1 &
fw=$!
pids+=($fw)
sleep 2
measure "Fernwright" --pid "$fw"
