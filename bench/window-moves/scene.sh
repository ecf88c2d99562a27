# Sourced by the window-move benchmarks, after private-x.sh ($probe set). It holds the lock that keeps
# stress runs and timing measurements on this machine apart (/tmp/fw-stress.lock) until the benchmark ends,
# and sets up openbox, the window F5 maximises ($target: an xterm, or the probe's stand-in without one), and
# a home of Fernwright's own in which F5 maximises the focused window. pooled sums up the latencies that
# runs with --samples gathered in one file.
exec {lock}>/tmp/fw-stress.lock
flock "$lock"
start_openbox

if command -v xterm >/dev/null; then
    xterm -geometry 80x24+120+140 -T window-moves-bench &
else
    "$probe" --stand-in window-moves-bench &
fi
pids+=($!)
target=$(xdotool search --sync --name window-moves-bench | head -n1)
f5=71 # F5: evdev 63 + 8; openbox leaves it alone

fernwright_home() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
    mkdir -p "$XDG_CONFIG_HOME/fernwright/profiles/bench"
    cat >"$XDG_CONFIG_HOME/fernwright/defaults.json" <<'JSON'
{"defaultProfilePromptAnswered": true, "engineEnabled": true, "onboardingLastStep": "allSet"}
JSON
    cat >"$XDG_CONFIG_HOME/fernwright/profiles/bench/profile.json" <<'JSON'
{"bindings": [{"trigger": {"type": "keyPress", "keyCode": 96}, "action": {"type": "maximizeWindow"}}]}
JSON
}

# Every CPU busy, one stress-ng worker per core, for at most SECONDS (ten minutes by default).
start_stress() { # [SECONDS]
    stress-ng --cpu "$(nproc)" --timeout "${1:-600}s" >/dev/null 2>&1 &
    stress=$!
    sleep 1
}

stop_stress() {
    kill "$stress" 2>/dev/null || true # it may have ended at its bound
    wait "$stress" 2>/dev/null || true
}

pooled() { # NAME FILE
    sort -n "$2" | awk -v name="$1" '
        $1 == "missed" { missed++; next }
        { v[++n] = $1 }
        function at(p) { i = int(p * (n - 1) + 0.5) + 1; return v[i > n ? n : i] }
        END { printf "%s over %d presses: median %.2f ms  p90 %.2f  p95 %.2f  p99 %.2f  max %.2f  missed %d\n",
                     name, n + missed, at(0.5), at(0.9), at(0.95), at(0.99), v[n], missed }'
}
