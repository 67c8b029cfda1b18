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
source "$(dirname "$(realpath "$0")")/xvfb.sh"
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

start_xvfb "$work" "$size"

"$@" </dev/null
