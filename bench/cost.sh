#!/usr/bin/env bash
# CPU cost of Quorvel under Wine against the floor program (only the mandated calls at their rates).
# Counts the program's own process together with wineserver and Xvfb, over a minute each:
#   idle            Quorvel.exe after start-up
#   yellow armed    Quorvel.exe after the 1 key (pressed in a window of bench_press_key.exe, as in a
#                   game), with no yellow card ever showing; run from a folder of its own whose
#                   Quorvel.ini sets WatchTimeout=0, since by default a watch stops after 10 s
#   floor           bench_floor.exe
#   floor, watch    bench_floor.exe --watch: the floor with an armed watch's calls every 100 ms
# Usage: bench/cost.sh [seconds]   (default 60). Builds first; prints a table and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./tools/setup.sh
unset DISPLAY  # a screen of its own, so nothing else runs on it
source tools/wine-env.sh
trap quorvel_stop_screen EXIT
cmake --preset mingw-x86 >/dev/null
cmake --build --preset mingw-x86 >/dev/null
build=build/mingw-x86

ticks() {  # utime + stime of one pid, in clock ticks (the name in field 2 has no spaces here)
    if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then
        awk '{print $14 + $15}' "/proc/$1/stat"
    else
        echo 0
    fi
}

# The wineserver of this prefix: it works in /tmp/.wine-UID/server-DEV-INODE of the prefix directory.
our_wineserver() {
    local want pid
    want=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for pid in $(pgrep -f wineserver); do
        case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$want") echo "$pid"; return ;; esac
    done
}

measure() {  # label, command...
    local label=$1
    shift
    # wine runs the program in the process it starts, so its id is the program's; other runs of the
    # same program on this machine are not ours to count or to end.
    "$@" >/dev/null 2>&1 &
    local program=$!
    sleep 4
    local server xvfb=${quorvel_xvfb_pid:-}
    server=$(our_wineserver)
    [ "$label" = "yellow armed" ] && wine "$build/bench_press_key.exe" 0x31 && sleep 1
    local p0 s0 x0 p1 s1 x1
    p0=$(ticks "$program"); s0=$(ticks "$server"); x0=$(ticks "$xvfb")
    sleep "$seconds"
    p1=$(ticks "$program"); s1=$(ticks "$server"); x1=$(ticks "$xvfb")
    local hz; hz=$(getconf CLK_TCK)
    awk -v l="$label" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$seconds" \
        'BEGIN { printf "%-14s program %6.2f s  wineserver %6.2f s  Xvfb %6.2f s  total %6.2f s  (%.1f %% of a core)\n",
                 l, p/hz, s/hz, x/hz, (p+s+x)/hz, 100*(p+s+x)/hz/t }'
    echo "$label $(( (p1 - p0) + (s1 - s0) + (x1 - x0) ))" >> "$results"
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    sleep 1
}

results=$(mktemp)
echo "CPU over $seconds s each (program + wineserver + Xvfb):"
measure "floor" wine "$build/bench_floor.exe"
measure "floor, watch" wine "$build/bench_floor.exe" --watch
measure "idle" wine "$build/Quorvel.exe"
armed_folder=$(mktemp -d "$PWD/build/cost-armed.XXXXXX")
cp "$build/Quorvel.exe" "$armed_folder/"
printf '[Card]\r\nWatchTimeout=0\r\n' >"$armed_folder/Quorvel.ini"
measure "yellow armed" wine "$armed_folder/Quorvel.exe"
rm -rf "$armed_folder"
awk '{ v[$1 == "floor" ? "floor" : ($1 == "floor," ? "watch" : ($1 == "idle" ? "idle" : "armed"))] = $NF }
     END { if (v["floor"] > 0 && v["watch"] > 0)
               printf "ratio tool/floor: idle %.2f, yellow armed %.2f (against the floor with a watch)\n",
                      v["idle"]/v["floor"], v["armed"]/v["watch"] }' "$results"
rm -f "$results"
