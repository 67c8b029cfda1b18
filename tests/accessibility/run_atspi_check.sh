#!/usr/bin/env bash
# Starts the program as a screen reader meets it: on its own X server (Xvfb),
# in a private D-Bus session with the accessibility bus, from a folder of its
# own (so no settings file of the user's is read), and has atspi_check.py
# read it over AT-SPI. Usage: run_atspi_check.sh <program>
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/rukatto"
mkdir -m 700 "$work/runtime"

cd "$work"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    xvfb-run --auto-servernum --server-args="-screen 0 640x480x24 -nolisten tcp" \
    dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$work/rukatto" </dev/null
