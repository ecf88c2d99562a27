#!/usr/bin/env bash
# Two builds of Fernwright side by side on the window-move run of window-moves.sh: F5 maximises a window
# that keeps to character cells, on a private X server with openbox, with every CPU busy (stress-ng, one
# worker per core), or on an idle machine with --quiet. The builds take turns, ROUNDS times each, a fresh
# start with PRESSES presses per turn, so that a drift in the machine's load falls on both alike. Prints each
# turn's line, then each build's latencies over all its turns.
#
#     bench/window-moves-ab.sh [--quiet] FERNWRIGHT_A FERNWRIGHT_B [ROUNDS] [PRESSES]
#                                                              (stress-ng, openbox, Xvfb, xdotool, xprop)
set -euo pipefail

busy=true
if [[ ${1:-} == --quiet ]]; then
    busy=false
    shift
fi
[[ $# -ge 2 ]] || { echo "usage: $0 [--quiet] FERNWRIGHT_A FERNWRIGHT_B [ROUNDS] [PRESSES]" >&2; exit 2; }
builds=("$(realpath "$1")" "$(realpath "$2")")
rounds=${3:-4}
presses=${4:-60}
probe=$(realpath "$(dirname "$0")/..")/build/bench/fw_window_move_probe
probe=${PROBE:-$probe}
for tool in Xvfb openbox xdotool xprop stress-ng "${builds[@]}" "$probe"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

source "$(dirname "$0")/private-x.sh"
source "$(dirname "$0")/window-moves/scene.sh"
fernwright_home

# One turn: a fresh start of the build, PRESSES presses.
turn() { # name binary
    "$2" >/dev/null 2>&1 &
    local fw=$!
    pids+=($fw)
    sleep 2
    xdotool windowactivate --sync "$target" 2>/dev/null || true
    # The first press after a start also opens what the program opens on first use; it is not counted.
    "$probe" --window "$target" --key "$f5" --presses 1 >/dev/null
    "$probe" --window "$target" --key "$f5" --presses "$presses" --label "$1" --pid "$fw" \
        --samples "$work/$1"
    kill "$fw"
    wait "$fw" 2>/dev/null || true
}

# A press takes about a second with the window put back, two on a crowded machine; the stress ends by itself
# should this script not.
if $busy; then start_stress $((rounds * 2 * (2 * presses + 15))); fi
for _ in $(seq "$rounds"); do
    turn A "${builds[0]}"
    turn B "${builds[1]}"
done
if $busy; then stop_stress; fi

for name in A B; do pooled "$name" "$work/$name"; done
