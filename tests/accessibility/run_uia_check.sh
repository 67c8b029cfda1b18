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
source "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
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

start_xvfb "$work" 1024x768

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
"$wine" wineboot --init
"$wineserver" -w
# Wine's own server, kept for the two programs below.
"$wineserver" -p
echo "   Wine $("$wine" --version), prefix ready"

cd "$folder"
"$wine" rukatto.exe </dev/null &
"$wine" "$client" "Z:$table" </dev/null
