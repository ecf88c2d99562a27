#!/usr/bin/env bash
# Gives a program started from a build tree its own desktop entry in the user's applications folder, so
# that Plasma's KWin lets it post keys and clicks through its fake input: KWin offers that only to the
# executable whose entry names it by its full path under Exec and lists the interface. Hidden from menus.
set -euo pipefail
program="$(realpath "$1")"
folder="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
entry="$folder/fernwright-build-$(printf '%s' "$program" | md5sum | cut -c1-12).desktop"
# A path the entry must quote: double quotes around it, its quotes, backquotes, dollars and backslashes
# escaped, then every backslash doubled as the entry's values need; a percent sign is doubled.
exec_value="$program"
if [[ "$program" =~ [^A-Za-z0-9/._+-] ]]; then
    quoted="$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')"
    exec_value="\"$quoted\""
fi
exec_value="${exec_value//%/%%}"
content="[Desktop Entry]
Type=Application
Name=Fernwright (build)
Exec=$exec_value
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
"
if [ -f "$entry" ] && [ "$(cat "$entry")"$'\n' = "$content" ]; then
    exit 0
fi
mkdir -p "$folder"
# Written whole, then renamed into place: KWin notices a new entry by its folder changing.
printf '%s' "$content" >"$entry.tmp"
mv -f "$entry.tmp" "$entry"
# KWin looks for changed entries at most every second and a half; the program asks for fake input at start.
sleep 2
