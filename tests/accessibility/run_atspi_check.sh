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
source "$here/../support/xvfb.sh"

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$program" "$work/rukatto"
mkdir -m 700 "$work/runtime"

start_xvfb "$work" 640x480

cd "$work"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$work/rukatto" </dev/null
