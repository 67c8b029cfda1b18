# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced: start_xvfb FOLDER WIDTHxHEIGHT starts an X server of its own
# (Xvfb, one screen of that size, no window manager), its files in FOLDER,
# sets xvfb to its process id for the caller to end, and exports DISPLAY;
# on failure it prints Xvfb's output and exits 1.
start_xvfb() {
    # Xvfb takes the first display it can hold and writes its number; others
    # may be starting X servers on this machine at the same time. The file
    # is there before Xvfb starts, so the loop below never reads a missing
    # one.
    : >"$1/display"
    Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb=$!
    local display=
    for _ in $(seq 300); do
        display=$(tr -d '[:space:]' <"$1/display")
        [ -n "$display" ] && [ -S "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb did not start:"
        cat "$1/xvfb.log"
        exit 1
    fi
    export DISPLAY=":$display"
}
