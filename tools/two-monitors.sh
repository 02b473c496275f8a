#!/usr/bin/env bash
# Runs a Windows program under Wine on two monitors side by side: an X server of its own whose one
# wide screen is split into a 1600 x 900 monitor and a 1280 x 1024 one to its right, and a Wine prefix
# of its own (made once, beside the project's) that reads the monitors through Xinerama; through
# RandR, Wine sees one monitor the size of the screen. Ends the server and Wine's when done.
#   tools/two-monitors.sh program.exe [arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# shellcheck source=tools/x-screen.sh
source "$root/tools/x-screen.sh"
# -noreset: the monitors are forgotten when the server's last client goes.
quorvel_start_screen 2880x1024 -noreset || exit 1

export WINEPREFIX="$root/build/wine-two-monitors"
finish() {
    quorvel_stop_screen 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    kill "$quorvel_xvfb_pid" 2>/dev/null || true
}
trap finish EXIT

xrandr --setmonitor Left 1600/423x900/238+0+0 screen >/dev/null
xrandr --setmonitor Right 1280/339x1024/271+1600+0 none >/dev/null

# Setting up says nothing; the program's own messages keep the level the caller asked for.
program_debug="${WINEDEBUG:--all}"
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/.quorvel-two-monitors" ]; then
    # Before any process of the prefix reads the monitors.
    mkdir -p "$(dirname "$WINEPREFIX")"
    echo "Creating the Wine prefix $WINEPREFIX (once, about 15 s)" >&2
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.quorvel-two-monitors"
fi
# One server from here to the end, its output in a log of its own, as for the project's own prefix.
wineserver -p >"$WINEPREFIX-server.log" 2>&1 || true
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
quorvel_keep_desktop
export WINEDEBUG="$program_debug"
status=0
wine "$@" || status=$?
exit "$status"
