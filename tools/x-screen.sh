# Sourced by the scripts that run Wine: an X server of their own.
#   quorvel_start_screen WIDTHxHEIGHT [Xvfb options]
# starts one, exports DISPLAY and keeps the server's process id in quorvel_xvfb_pid; fails when it
# does not start.
quorvel_start_screen() {
    local size="$1" display_file
    shift
    # The server picks a free display number itself and writes it to fd 3, so runs started at the
    # same moment on one machine never share a screen.
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    quorvel_xvfb_pid=$!
    for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
    export DISPLAY=":$(tr -dc 0-9 <"$display_file")"
    rm -f "$display_file"
    if [ "$DISPLAY" = ":" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
}
