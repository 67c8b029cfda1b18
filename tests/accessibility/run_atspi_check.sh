#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts the program as a screen reader meets it: on its own X server (Xvfb),
# in a private D-Bus session with the accessibility bus, from a folder of its
# own (so no settings file of the user's is read), and has atspi_check.py
# read it over AT-SPI. Usage: run_atspi_check.sh <program>
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$program" "$work/rukatto"
mkdir -m 700 "$work/runtime"

# Xvfb takes the first display it can hold and writes its number; others
# may be starting X servers on this machine at the same time. The file is
# there before Xvfb starts, so the loop below never reads a missing one.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
for _ in $(seq 300); do
    display=$(tr -d '[:space:]' <"$work/display")
    [ -n "$display" ] && [ -S "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
fi

cd "$work"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
DISPLAY=":$display" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$work/rukatto" </dev/null
