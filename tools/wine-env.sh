# Sourced by ./run, ./test and the benchmarks: a virtual X screen and a Wine prefix of the project's own.
# Leaves DISPLAY, WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES exported and a wineserver running.

# A WINEPREFIX set by the caller is used as it is, and its Wine server is the caller's: only the
# project's own prefix has its server stopped and started here.

quorvel_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$quorvel_root/build/wine}"
quorvel_own_prefix=0
[ "$WINEPREFIX" = "$quorvel_root/build/wine" ] && quorvel_own_prefix=1
quorvel_server_log="$quorvel_root/build/wine-server.log"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32

# shellcheck source=tools/x-screen.sh
source "$quorvel_root/tools/x-screen.sh"
if [ -z "${DISPLAY:-}" ]; then
    quorvel_start_screen 1600x900 || { return 1 2>/dev/null || exit 1; }
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    echo "Creating the Wine prefix $WINEPREFIX (once, about 10 s)" >&2
    wineboot --init >/dev/null 2>&1
    # A prefix made here has no server but the one wineboot started: waiting for it is safe.
    wineserver -w
fi
if [ ! -f "$WINEPREFIX/.quorvel-settings-4" ]; then
    # No window manager on a bare X server: let Wine draw window frames itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
    # Wine asks the window manager to maximise and minimise a window it leaves to one, and with none
    # the window stays as it was on the screen. The caption tests of the skin library place their
    # windows through Wine itself, as Windows places them.
    wine reg add 'HKCU\Software\Wine\AppDefaults\test_skin_input.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # Every face the tool and its skins ask for is pinned to the one CJK font the set-up installs.
    # Left to Wine, a missing face goes to whichever font fontconfig ranks first for its charset,
    # which differs from machine to machine (Droid Sans Fallback, say, which has no Latin glyphs).
    # Tahoma (the GUI font, through MS Shell Dlg) is pinned by its link below; a substitute for it
    # would break Wine's own MS Shell Dlg -> Tahoma and lose the link.
    for face in 微软雅黑 'Microsoft YaHei' 宋体 SimSun 新宋体 NSimSun Verdana Georgia; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" \
            /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    done
    # Chinese glyphs in the default GUI font come from a linked CJK font, as on Windows.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
        /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
    # A caller's server writes the keys out when it ends; the project's own is waited for here.
    [ "$quorvel_own_prefix" = 1 ] && wineserver -w
    touch "$WINEPREFIX/.quorvel-settings-4"
fi
if [ "$quorvel_own_prefix" = 1 ]; then
    # One server for the whole run, started here and kept until quorvel_stop_screen. A server that
    # ends when idle (as during a long build) is started again by whichever client comes first, and
    # several test processes starting at once can race that start and wait for ever.
    # A server left by a run that was killed would go on serving that run's screen, so it is stopped
    # first; two runs at once in one checkout are not supported (they share the build and the prefix).
    # The server's own output goes to a log beside the prefix: all it says before it ends by a crash
    # ("wineserver crashed, ...") is on its stderr, and ./test shows it when the server is lost.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    date -u '+%F %T UTC: Wine server started' >"$quorvel_server_log"
    wineserver -p >>"$quorvel_server_log" 2>&1 || true
fi
# Start the session's own processes (services, the desktop) here, with no output attached: started
# by a test instead, they would inherit its output pipe and keep CTest waiting for the test to end.
wine rundll32.exe user32.dll,MessageBeep </dev/null >/dev/null 2>&1 || true

# The desktop process ends a second after its last user does (during a long build, say): the built
# keeper holds it open from here to quorvel_stop_screen.
quorvel_keeper="$quorvel_root/build/mingw-x86/QuorvelDesktopKeeper.exe"
quorvel_keep_desktop() {
    quorvel_keeping_desktop=1
    wine "$quorvel_keeper" </dev/null >/dev/null 2>&1 ||
        echo "warning: Wine's desktop could not be held open; tests may wait for ever" >&2
}

# The process id of the Wine server that serves this prefix now; nothing when none runs. Debian's wine
# keeps the server's folder under a /tmp name it writes into the prefix; upstream's is /tmp/.wine-UID.
quorvel_server_pid() {
    local id folder pid
    id="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
    if [ -s "$WINEPREFIX/wineserver" ]; then folder="/tmp/$(cat "$WINEPREFIX/wineserver")/$id"
    else folder="/tmp/.wine-$(id -u)/$id"; fi
    for pid in $(pgrep -f wineserver); do
        [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$folder" ] && { echo "$pid"; return 0; }
    done
    return 1
}

# Ends every Wine process of the project's prefixes (build/wine and those beside it, as the monitors
# group's): after their server has gone they wait for ever. A process whose main thread has ended
# tells its program and prefix only through a thread still running.
quorvel_end_prefix_processes() {
    local task pid
    for task in /proc/[0-9]*/task/[0-9]*; do
        case "$(readlink "$task/exe" 2>/dev/null)" in */wine/wine | */wine/wine-preloader | */wine/wineserver*) ;; *) continue ;; esac
        tr '\0' '\n' <"$task/environ" 2>/dev/null | grep -qE "^WINEPREFIX=$quorvel_root/build/wine(-[^/]*)?\$" || continue
        pid="${task#/proc/}"
        kill -9 "${pid%%/*}" 2>/dev/null || true
    done
    return 0
}

quorvel_stop_screen() {
    if [ "$quorvel_own_prefix" = 1 ]; then
        wineserver -k >/dev/null 2>&1 || true
    elif [ -n "${quorvel_keeping_desktop:-}" ]; then
        # The caller's server runs on; only the keeper started here is ended.
        wine "$quorvel_keeper" --release </dev/null >/dev/null 2>&1 || true
    fi
    [ -n "${quorvel_xvfb_pid:-}" ] && kill "$quorvel_xvfb_pid" 2>/dev/null || true
}
