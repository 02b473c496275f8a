#!/usr/bin/env bash
# Runs a Windows program under Wine on a screen of the given size, larger than the 1600 x 900 test
# screen (a 1920 x 1080 game client does not fit on that one): an X server of its own and a Wine prefix
# of its own (made once, beside the project's). Ends the server and Wine's when done.
#   tools/large-screen.sh WIDTHxHEIGHT program.exe [arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
screen="$1"
shift

# shellcheck source=tools/x-screen.sh
source "$root/tools/x-screen.sh"
quorvel_start_screen "$screen" || exit 1

export WINEPREFIX="$root/build/wine-large-screen"
finish() {
    quorvel_stop_screen 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    kill "$quorvel_xvfb_pid" 2>/dev/null || true
}
trap finish EXIT

# Setting up says nothing; the program's own messages keep the level the caller asked for.
program_debug="${WINEDEBUG:--all}"
export WINEDEBUG=-all
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# One server from here to the end, its output in a log of its own, as for the project's own prefix.
wineserver -p >"$WINEPREFIX-server.log" 2>&1 || true
quorvel_keep_desktop
export WINEDEBUG="$program_debug"
status=0
wine "$@" || status=$?
exit "$status"
