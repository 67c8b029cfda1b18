#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts the Windows build as a screen reader meets it: under Wine, on an X
# server of its own (Xvfb), in a Wine prefix of its own, from the folder its
# zip unpacks to (so no settings file is read), and has uia_check.exe read it
# over UI Automation. Needs Wine 10 (Debian 13's): Debian 12's Wine 8 has no
# UI Automation client. scripts/windows-reader runs it in a Debian 13 chroot.
#
#   run_uia_check.sh FOLDER uia_check.exe reader.table
set -euo pipefail
folder=$(realpath "$1")
client=$(realpath "$2")
table=$(realpath "$3")
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver

work=$(mktemp -d)
xvfb=
cleanup() {
    WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb takes the first display it can hold and writes its number.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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

export DISPLAY=":$display" WINEPREFIX="$work/prefix" WINEDEBUG=-all
"$wine" wineboot --init
"$wineserver" -w
# Wine's own server, kept for the two programs below.
"$wineserver" -p
echo "   Wine $("$wine" --version), prefix ready"

cd "$folder"
"$wine" rukatto.exe </dev/null &
"$wine" "$client" "Z:$table" </dev/null
