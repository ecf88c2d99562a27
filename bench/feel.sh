#!/usr/bin/env bash
# What a person waits for outside the key path, with an ordinary profile of 40 key bindings, on a private X
# server with openbox and a tray (trayer) and a home of its own: from the click or key that asks until the
# screen has stopped changing (fw_feel_probe reads it back every millisecond or so), each repeated. Beside
# the waits, the idle cost: CPU and wake-ups with only the tray icon, with the editor open, with the
# settings window open. Places below are those of a 1366x768 screen with the tray icon at its bottom right.
#
#     bench/feel.sh [BUILD_DIR] [REPEATS]           (Xvfb, openbox, trayer, xev, xdotool)
set -euo pipefail

build=$(realpath "${1:-build}")
repeats=${2:-10}
fernwright=$build/src/app/fernwright
probe=$build/bench/fw_feel_probe
for tool in Xvfb openbox trayer xev xdotool "$fernwright" "$probe"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

screen=1366x768x24
source "$(dirname "$0")/private-x.sh"
start_openbox
start_tray
xev -geometry 500x300+50+50 >/dev/null 2>&1 &
pids+=($!)

# The profile: F8 opens the app switcher, F9 centres the window with a message, and 38 more on F1-F12 alone,
# with Control, with Option and with Control and Shift.
settled_home
mkdir -p "$XDG_CONFIG_HOME/fernwright/profiles/feel"
{
    echo '{"name": "Feel", "bindings": ['
    echo ' {"trigger": {"type": "keyPress", "keyCode": 100}, "action": {"type": "appSwitcher"}},'
    echo ' {"trigger": {"type": "keyPress", "keyCode": 101}, "action": {"type": "center"}, "hud": {"title": "Centred"}}'
    actions=('{"type": "maximize"}' '{"type": "center"}' '{"type": "unmaximize"}' '{"type": "minimizeWindow"}'
        '{"type": "pressKey", "keyCode": 0}' '{"type": "previousApp"}')
    n=0
    for modifiers in '' '"control"' '"option"' '"control", "shift"'; do
        for key in 122 120 99 118 96 97 98 100 101 109 103 111; do
            [[ -z $modifiers && ($key == 100 || $key == 101) ]] && continue
            ((n < 38)) || break
            echo " ,{\"trigger\": {\"type\": \"keyPress\", \"keyCode\": $key, \"modifiers\": [$modifiers]},"
            echo "   \"action\": ${actions[n % ${#actions[@]}]}}"
            n=$((n + 1))
        done
    done
    echo ']}'
} >"$XDG_CONFIG_HOME/fernwright/profiles/feel/profile.json"

fw=0
start() {
    "$fernwright" >>"$work/fernwright.log" 2>&1 &
    fw=$!
    pids+=($fw)
    xdotool search --sync --name '^Fernwright$' >/dev/null
    sleep 3 # the idle warm-up, as a person's first click comes after it
}
results=$work/results
record() { # label, then the probe's arguments; the probe's value named by $field
    local label=$1 field=$2
    shift 2
    "$probe" "$@" | awk -v label="$label" -v field="$field" '{ for (i = 1; i < NF; i += 2) if ($i == field) print label "\t" $(i + 1) }' >>"$results"
}
menu() { xdotool mousemove 1354 756 click 3; sleep 0.4; }
close() { xdotool key ctrl+w; sleep 0.6; }
editor=(1208 698) settings=(1200 676) quit=(1216 744)

for _ in $(seq "$repeats"); do
    start
    xdotool mousemove 300 200 click 1
    sleep 0.3
    record "app switcher, first show (openbox's)" last --settle 300 key 74
    sleep 2 # it commits by itself
    menu && record "editor, first show" last --settle 500 click "${editor[@]}" && close
    menu && record "editor, shown again" last --settle 500 click "${editor[@]}" && close
    menu && record "settings, first show" last --settle 500 click "${settings[@]}" && close
    menu && record "settings, shown again" last --settle 500 click "${settings[@]}" && close
    menu && record "quit, until the process has ended" exited --until-exit "$fw" click "${quit[@]}"
    wait "$fw" || true
done

start
for _ in $(seq "$repeats"); do
    record "tray menu" last --settle 300 click 1354 756 3
    xdotool key Escape
    sleep 0.4
done
xdotool mousemove 300 200 click 1
for _ in $(seq "$repeats"); do
    record "message after a binding fires (mapped)" map --settle 300 key 75
    sleep 2.5
done
menu && xdotool mousemove "${editor[@]}" click 1 && sleep 1.5
list=183,13,1000,745 # the editor window
for i in $(seq "$repeats"); do
    record "editor: select a binding" last --region $list --settle 300 click 489 $((258 + 28 * (i % 2)))
    sleep 0.2
done
for _ in $(seq "$repeats"); do
    record "editor: a field change (Shift box)" last --region $list --settle 300 click 459 541
    sleep 0.2
done
xdotool mousemove 1015 97 click 1 # Revert
sleep 0.5
# F9 with Shift and without in turn, saved each time; its message tells that the new binding fires.
xdotool mousemove 489 258 click 1
sleep 0.4
for i in $(seq "$repeats"); do
    xdotool mousemove 459 541 click 1
    sleep 0.4
    keys=75 && ((i % 2)) && keys=50+75
    record "save & reload, until the new binding fires" map --press-until-map $keys click 1110 97
    sleep 2.5
done
for _ in $(seq "$repeats"); do
    xdotool mousemove 600 200
    sleep 0.2
    record "tour, first window" last --settle 300 click 960 97
    sleep 0.3
    record "tour, a step (Next)" last --settle 300 click 797 338
    sleep 0.3
    xdotool mousemove 548 338 click 1 # Skip tour
    sleep 0.5
done

# CPU and context switches (wake-ups) of the program's threads over 30 s; a thread that ends meanwhile takes
# its count with it, one that starts counts in full.
idle() { # label
    threads() { for t in /proc/"$fw"/task/*; do echo "${t##*/} $(awk '/voluntary_ctxt_switches/ { n += $2 } END { print n }' "$t/status")"; done | sort; }
    ticks() { awk '{ print $14 + $15 }' "/proc/$fw/stat"; }
    xdotool mousemove 1000 10
    sleep 5
    local before after
    before=$(ticks)
    threads >"$work/threads-before"
    sleep 30
    threads >"$work/threads-after"
    after=$(ticks)
    printf "idle, %-24s CPU %5.2f %%  wake-ups %5.2f /s\n" "$1" \
        "$(echo "($after - $before) * 100 / $(getconf CLK_TCK) / 30" | bc -l)" \
        "$(join -a 2 -e 0 -o 1.2,2.2 "$work/threads-before" "$work/threads-after" |
            awk '{ n += $2 - $1 } END { print n / 30 }')"
}
close
idle "tray icon only"
menu && xdotool mousemove "${editor[@]}" click 1 && sleep 1.5
idle "editor open"
close
menu && xdotool mousemove "${settings[@]}" click 1 && sleep 1.5
idle "settings open"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cut -f1 "$results" | awk '!seen[$0]++' | while IFS= read -r label; do
    awk -F'\t' -v label="$label" '$1 == label && $2 >= 0 { print $2 }' "$results" | sort -n | awk -v label="$label" -v all="$repeats" '
        { v[NR] = $1 } END {
            if (NR == 0) { printf "%-44s none of %d\n", label, all; exit }
            printf "%-44s n %2d  median %6.1f ms  max %6.1f ms\n", label, NR, v[int((NR + 1) / 2)], v[NR]
        }'
done
