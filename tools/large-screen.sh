#!/usr/bin/env bash
# Runs a Windows program under Wine on a screen of the given size, larger than the 1600 x 900 test
# screen (a 1920 x 1080 game client does not fit on that one): an X server of its own and a Wine prefix
# of its own (made once, beside the project's). Ends the server and Wine's when done.
#   tools/large-screen.sh WIDTHxHEIGHT program.exe [arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
screen="$1"
shift

display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -dc 0-9 <"$display_file")"
rm -f "$display_file"
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }

export WINEPREFIX="$root/build/wine-large-screen"
finish() {
    quorvel_stop_screen 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT

# Setting up says nothing; the program's own messages keep the level the caller asked for.
program_debug="${WINEDEBUG:--all}"
export WINEDEBUG=-all
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# One server from here to the end, as for the project's own prefix.
wineserver -p >/dev/null 2>&1 || true
quorvel_keep_desktop
export WINEDEBUG="$program_debug"
status=0
wine "$@" || status=$?
exit "$status"
