#!/usr/bin/env bash
# CPU cost of Quorvel under Wine against the floor program (only the mandated calls at their rates).
# Counts the program's own process together with wineserver and Xvfb, over a minute each:
#   idle            Quorvel.exe after start-up
#   yellow armed    Quorvel.exe after the 1 key, with no yellow card ever showing
#   floor           bench_floor.exe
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

pid_of() { pgrep -n -f "$1" || true; }

# The wineserver of this prefix: it works in /tmp/.wine-UID/server-DEV-INODE of the prefix directory.
our_wineserver() {
    local want pid
    want=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for pid in $(pgrep -f wineserver); do
        case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$want") echo "$pid"; return ;; esac
    done
}

measure() {  # label, exe pattern, command...
    local label=$1 pattern=$2
    shift 2
    "$@" >/dev/null 2>&1 &
    sleep 4
    local program server xvfb
    program=$(pid_of "$pattern")
    server=$(our_wineserver)
    xvfb=$(pgrep -n -f "Xvfb $DISPLAY" || true)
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
    pkill -f "$pattern" || true
    sleep 1
}

results=$(mktemp)
echo "CPU over $seconds s each (program + wineserver + Xvfb):"
measure "floor" "bench_floor.exe" wine "$build/bench_floor.exe"
measure "idle" "Quorvel.exe" wine "$build/Quorvel.exe"
measure "yellow armed" "Quorvel.exe" wine "$build/Quorvel.exe"
awk '{ v[$1 == "floor" ? "floor" : ($1 == "idle" ? "idle" : "armed")] = $NF }
     END { if (v["floor"] > 0) printf "ratio tool/floor: idle %.2f, yellow armed %.2f\n", v["idle"]/v["floor"], v["armed"]/v["floor"] }' "$results"
rm -f "$results"
