# Sourced by the benchmarks that run on a private X server: a work folder ($work) and the programs started
# ($pids, to which a benchmark adds its own), ended and removed at exit; then the X server, which picks a
# free display, of the size in $screen (1920x1080x24 unless the benchmark set another), and DISPLAY set to
# it. start_openbox starts the window manager and waits until it manages, start_tray a tray (trayer) and
# waits until it stands; settled_home gives the program a home of its own under $work, with the first start's
# questions answered.
work=$(mktemp -d)
pids=()
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT

Xvfb -displayfd 3 -noreset -screen 0 "${screen:-1920x1080x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display")

start_openbox() {
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
}

start_tray() {
    trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=($!)
    xdotool search --sync --class trayer >/dev/null
}

settled_home() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state \
        XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
    mkdir -p "$XDG_CONFIG_HOME/fernwright/profiles"
    cat >"$XDG_CONFIG_HOME/fernwright/defaults.json" <<'JSON'
{"defaultProfilePromptAnswered": true, "engineEnabled": true, "onboardingLastStep": "allSet"}
JSON
}
