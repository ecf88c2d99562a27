#!/usr/bin/env bash
# What any program could reach on the window-move run of window-moves.sh: F5 maximises a window that keeps to
# character cells, on a private X server with openbox, with every CPU busy (stress-ng, one worker per core),
# or on an idle machine with --quiet. Three sides take turns, ROUNDS times each, PRESSES presses per turn:
# the program; fw_key_move_floor, the least a program can do for the key (a passive grab, and on the press
# one request worked out beforehand, sent from the thread that read it); and the probe sending that request
# itself, with no key at all. With --sync two more sides take their turns: the floor with a synchronous
# grab, as a program's must be that decides on each press whether the key goes on, answered before it sends
# its request and after. Prints each turn's line, then each side's latencies over all its turns.
#
#     bench/window-moves-floor.sh [--quiet] [--sync] [BUILD_DIR] [ROUNDS] [PRESSES]
#                                                              (stress-ng, openbox, Xvfb, xdotool, xprop)
set -euo pipefail

busy=true
sync=false
while [[ ${1:-} == --* ]]; do
    case $1 in
    --quiet) busy=false ;;
    --sync) sync=true ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done
build=$(realpath "${1:-build}")
rounds=${2:-4}
presses=${3:-30}
fernwright=$build/src/app/fernwright
probe=$build/bench/fw_window_move_probe
floor=$build/bench/fw_key_move_floor
for tool in Xvfb openbox xdotool xprop stress-ng "$fernwright" "$probe" "$floor"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

source "$(dirname "$0")/private-x.sh"
source "$(dirname "$0")/window-moves/scene.sh"
fernwright_home

measure() { # name [probe options]
    local name=$1
    shift
    xdotool windowactivate --sync "$target" 2>/dev/null || true
    "$probe" --window "$target" --presses "$presses" --label "$name" --samples "$work/$name" "$@"
}

# One turn of a program that claims F5: a fresh start, PRESSES presses.
turn() { # name program...
    local name=$1
    shift
    "$@" >/dev/null 2>&1 &
    local program=$!
    pids+=($program)
    sleep 2
    # The first press after a start also opens what the program opens on first use; it is not counted.
    "$probe" --window "$target" --key "$f5" --presses 1 >/dev/null
    measure "$name" --key "$f5"
    kill "$program"
    wait "$program" 2>/dev/null || true
}

# A press takes about a second with the window put back, two on a crowded machine; the stress ends by itself
# should this script not.
sides=(Fernwright floor "no key")
if $sync; then sides+=("sync, answered before" "sync, answered after"); fi
if $busy; then start_stress $((rounds * ${#sides[@]} * (2 * presses + 15))); fi
for _ in $(seq "$rounds"); do
    turn Fernwright "$fernwright"
    turn floor "$floor" --window "$target" --key "$f5"
    if $sync; then
        turn "sync, answered before" "$floor" --window "$target" --key "$f5" --answer before
        turn "sync, answered after" "$floor" --window "$target" --key "$f5" --answer after
    fi
    measure "no key" --itself
done
if $busy; then stop_stress; fi
uptime
for name in "${sides[@]}"; do pooled "$name" "$work/$name"; done
