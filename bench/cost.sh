#!/usr/bin/env bash
# CPU cost of Quorvel under Wine against the floor program (bench_floor.exe: the calls the design
# mandates at their rates, 255 key reads a poll and three screen reads a sample), side by side: the
# tool and the floor run at the same moment, each on an X server, a Wine prefix and a wineserver of
# its own, and they swap sides every slot, so that the machine's drift (other engineers' builds, the
# processor's clock) falls on both alike. Run one after the other, the same program was seen to drift
# from 13 % to 20 % of a core within minutes. Each program is counted with its wineserver and its Xvfb.
#   idle            Quorvel.exe after start-up, against bench_floor.exe
#   yellow armed    Quorvel.exe after the 1 key (pressed in a window of bench_press_key.exe, as in a
#                   game), with no yellow card ever showing; run from a folder of its own whose
#                   Quorvel.ini sets WatchTimeout=0, since by default a watch stops after 10 s;
#                   against bench_floor.exe --watch (the floor with an armed watch's calls)
# Also the UI thread's voluntary context switches a second (under Wine every request to the
# wineserver is one, besides the thread's waits).
# Usage: bench/cost.sh [seconds] [slot seconds] [Quorvel.exe]   (default 60 s per case in slots of
# 10 s, the tool just built). Builds first; another Quorvel.exe (main before a change) is measured
# against this build's floor.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
slot=${2:-10}
tool_exe=${3:-}
./tools/setup.sh
cmake --preset mingw-x86 >/dev/null
cmake --build --preset mingw-x86 >/dev/null
build=$PWD/build/mingw-x86
tool_exe=${tool_exe:-$build/Quorvel.exe}
keeper=$build/QuorvelDesktopKeeper.exe
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32

ticks() {  # utime + stime of one pid, in clock ticks (the name in field 2 has no spaces here)
    if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then awk '{print $14 + $15}' "/proc/$1/stat"; else echo 0; fi
}

switches() {  # voluntary context switches of a process's first thread, which under Wine runs WinMain
    if [ -n "$1" ] && [ -r "/proc/$1/task/$1/status" ]; then
        awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/task/$1/status"
    else
        echo 0
    fi
}

# The wineserver of a prefix: it works in /tmp/.wine-UID/server-DEV-INODE of the prefix directory.
prefix_server() {
    local want pid
    want=$(printf 'server-%x-%x' "$(stat -c %d "$1")" "$(stat -c %i "$1")")
    for pid in $(pgrep -f wineserver); do
        case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$want") echo "$pid"; return ;; esac
    done
}

# Two sides, a and b: each an Xvfb, a prefix under build/ and a wineserver kept for the whole run.
declare -A display xvfb prefix
start_side() {
    local side=$1 file
    file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
    xvfb[$side]=$!
    for _ in $(seq 1 100); do [ -s "$file" ] && break; sleep 0.1; done
    display[$side]=":$(tr -dc 0-9 <"$file")"
    rm -f "$file"
    prefix[$side]=$PWD/build/cost-$side
    # The project's set-up of a prefix (frame drawing, fonts), on this side's screen; then, once
    # that server has written the keys out and ended, one that stays for the whole run.
    on "$side" wineserver -k >/dev/null 2>&1 || true
    on "$side" bash -c 'source tools/wine-env.sh' >/dev/null 2>&1
    on "$side" wineserver -w
    on "$side" wineserver -p
    on "$side" wine "$keeper" </dev/null >/dev/null 2>&1
}
stop_sides() {
    local side
    for side in a b; do
        [ -n "${prefix[$side]:-}" ] && on "$side" wineserver -k >/dev/null 2>&1 || true
        [ -n "${xvfb[$side]:-}" ] && kill "${xvfb[$side]}" 2>/dev/null || true
    done
}
on() {  # side, command...: runs the command on that side's screen and prefix
    local side=$1
    shift
    DISPLAY=${display[$side]} WINEPREFIX=${prefix[$side]} "$@"
}
# Each case's copy of the tool in a folder of its own (it writes its skin library beside itself).
idle_folder=$(mktemp -d "$PWD/build/cost-idle.XXXXXX")
armed_folder=$(mktemp -d "$PWD/build/cost-armed.XXXXXX")
trap 'stop_sides; rm -rf "$idle_folder" "$armed_folder"' EXIT
cp "$tool_exe" "$idle_folder/Quorvel.exe"
cp "$tool_exe" "$armed_folder/Quorvel.exe"
printf '[Card]\r\nWatchTimeout=0\r\n' >"$armed_folder/Quorvel.ini"
start_side a
start_side b

# One case: label, the tool's command, the floor's command (words split on spaces).
measure() {
    local label=$1 tool_command=$2 floor_command=$3
    local slots=$(( (seconds + slot - 1) / slot )) i tool_side floor_side hz
    local tool_total=0 floor_total=0 tool_parts=(0 0 0) floor_parts=(0 0 0) tool_switches=0 floor_switches=0
    hz=$(getconf CLK_TCK)
    for ((i = 0; i < slots; i++)); do
        if ((i % 2 == 0)); then tool_side=a floor_side=b; else tool_side=b floor_side=a; fi
        # wine runs the program in the process it starts (env execs it), so its id is the program's.
        env DISPLAY="${display[$tool_side]}" WINEPREFIX="${prefix[$tool_side]}" wine $tool_command >/dev/null 2>&1 &
        local tool=$!
        env DISPLAY="${display[$floor_side]}" WINEPREFIX="${prefix[$floor_side]}" wine $floor_command >/dev/null 2>&1 &
        local floor=$!
        sleep 4
        [ "$label" = "yellow armed" ] && on "$tool_side" wine "$build/bench_press_key.exe" 0x31 && sleep 1
        local tool_server floor_server
        tool_server=$(prefix_server "${prefix[$tool_side]}")
        floor_server=$(prefix_server "${prefix[$floor_side]}")
        local t0=("$(ticks "$tool")" "$(ticks "$tool_server")" "$(ticks "${xvfb[$tool_side]}")")
        local f0=("$(ticks "$floor")" "$(ticks "$floor_server")" "$(ticks "${xvfb[$floor_side]}")")
        local ts0 fs0
        ts0=$(switches "$tool")
        fs0=$(switches "$floor")
        sleep "$slot"
        local t1=("$(ticks "$tool")" "$(ticks "$tool_server")" "$(ticks "${xvfb[$tool_side]}")")
        local f1=("$(ticks "$floor")" "$(ticks "$floor_server")" "$(ticks "${xvfb[$floor_side]}")")
        tool_switches=$((tool_switches + $(switches "$tool") - ts0))
        floor_switches=$((floor_switches + $(switches "$floor") - fs0))
        local k
        for k in 0 1 2; do
            tool_parts[$k]=$((tool_parts[k] + t1[k] - t0[k]))
            floor_parts[$k]=$((floor_parts[k] + f1[k] - f0[k]))
        done
        kill "$tool" "$floor" 2>/dev/null || true
        wait "$tool" "$floor" 2>/dev/null || true
        sleep 1
    done
    tool_total=$((tool_parts[0] + tool_parts[1] + tool_parts[2]))
    floor_total=$((floor_parts[0] + floor_parts[1] + floor_parts[2]))
    local measured=$((slots * slot))
    awk -v l="$label" -v hz="$hz" -v t="$measured" -v tp="${tool_parts[*]}" -v fp="${floor_parts[*]}" \
        -v tt="$tool_total" -v ft="$floor_total" -v ts="$tool_switches" -v fs="$floor_switches" '
        BEGIN {
            split(tp, a, " "); split(fp, b, " ")
            printf "%-13s tool  %5.1f %% of a core (program %5.1f, wineserver %5.1f, Xvfb %5.1f), UI thread %4.0f switches/s\n",
                   l, 100*tt/hz/t, 100*a[1]/hz/t, 100*a[2]/hz/t, 100*a[3]/hz/t, ts/t
            printf "%-13s floor %5.1f %% of a core (program %5.1f, wineserver %5.1f, Xvfb %5.1f), UI thread %4.0f switches/s\n",
                   "", 100*ft/hz/t, 100*b[1]/hz/t, 100*b[2]/hz/t, 100*b[3]/hz/t, fs/t
            printf "%-13s ratio tool/floor %.2f\n", "", (ft > 0 ? tt/ft : 0)
        }'
}

echo "CPU side by side, $seconds s per case in slots of $slot s (program + its wineserver + its Xvfb):"
measure "idle" "$idle_folder/Quorvel.exe" "$build/bench_floor.exe"
measure "yellow armed" "$armed_folder/Quorvel.exe" "$build/bench_floor.exe --watch"
