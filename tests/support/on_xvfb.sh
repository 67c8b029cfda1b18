#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a command on an X server of its own: Xvfb, one screen of the given
# size, no window manager, DISPLAY set for the command. Where Xvfb is not
# installed it says so and exits 77, which CTest counts as skipped
# (SKIP_RETURN_CODE).
#
#   on_xvfb.sh WIDTHxHEIGHT COMMAND [ARG...]
set -euo pipefail
size=$1
shift
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed (Debian: xvfb): skipped"
    exit 77
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb takes the first display it can hold and writes its number; others
# may be starting X servers on this machine at the same time.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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

DISPLAY=":$display" "$@" </dev/null
