#!/usr/bin/env bash
# How long the built program takes from its start until its key bindings act, with a generated profile of
# 1,000 bindings, on a private X server with openbox and a tray (trayer), a private D-Bus session and a home
# of its own. fw_start_probe focuses a window of its own, starts the program and presses F5 every
# millisecond from that moment until F5's binding has maximised the window. The first start meets an empty
# home (no index, no caches of its own); the others start as a person's daily start does. Beside it, what is
# not the program's own work: loading it (started with too few arguments, it prints its usage and ends),
# and a bare Qt program that shows a tray icon and ends.
#
#     bench/start-to-armed.sh [BUILD_DIR] [STARTS]        (Xvfb, openbox, trayer, dbus-daemon, xprop, xdotool)
set -euo pipefail

build=$(realpath "${1:-build}")
starts=${2:-20}
fernwright=$build/src/app/fernwright
probe=$build/bench/fw_start_probe
generate=$build/bench/fw_mixed_profile
floor=$build/bench/fw_qt_start_floor
for tool in Xvfb openbox trayer dbus-daemon xprop xdotool "$fernwright" "$probe" "$generate" "$floor"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

source "$(dirname "$0")/private-x.sh"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/bus ]] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
start_openbox
start_tray

# Fernwright, in a home of its own: the generated bindings and F5 maximising the focused window.
settled_home
"$generate" "$XDG_CONFIG_HOME/fernwright/profiles/mixed" \
    '{"trigger": {"type": "keyPress", "keyCode": 96}, "action": {"type": "maximizeWindow"}}'
f5=71 # F5: evdev 63 + 8; openbox leaves it alone

results=$work/results
for start in $(seq 0 "$starts"); do
    { "$probe" --key "$f5" --log "$work/fernwright.log" -- "$fernwright" || true; } | sed "s/^/$start /" >>"$results"
done
floors=$work/floors
for _ in $(seq "$starts"); do
    "$probe" --until-exit --log /dev/null -- "$fernwright" --export-iconset | sed 's/^/loading /' >>"$floors"
    "$probe" --until-exit --log /dev/null -- "$floor" | sed 's/^/qt /' >>"$floors"
done

# Columns: start number, "grabbed", ms, "maximised", ms.
summary() { # label column
    awk -v column="$2" '{ print $column }' | sort -n | awk -v label="$1" '
        { v[NR] = $1 } END {
            if (NR == 0) { printf "%-34s no starts\n", label; exit }
            printf "%-34s starts %2d  median %6.1f ms  p95 %6.1f ms  min %6.1f ms  max %6.1f ms\n", label, NR,
                   v[int((NR + 1) / 2)], v[int(0.95 * (NR - 1) + 1.5)], v[1], v[NR]
        }'
}
cat "$results"
misses=$(grep -c missed "$results" || true)
cold=$(head -n1 "$results")
echo "first start (empty home):          ${cold#0 }"
tail -n +2 "$results" | grep -v missed | summary "start to F5 grabbed" 3
tail -n +2 "$results" | grep -v missed | summary "start to window maximised (armed)" 5
echo "missed starts: $misses"
grep '^loading' "$floors" | summary "loading the program, exec to exit" 3
grep '^qt' "$floors" | summary "a bare Qt program with a tray icon" 3
