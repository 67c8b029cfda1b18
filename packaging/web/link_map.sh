#!/bin/sh
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The program's link (CMake's RULE_LAUNCH_LINK), with the linker's map of
# where it put each symbol written to MAP: defer_tables.py reads the tables'
# addresses from it. Emscripten passes wasm-ld --print-map but not --Map.
#
#   link_map.sh MAP LINK-COMMAND...
set -eu
map=$1
shift
"$@" -Wl,--print-map >"$map.part"
mv "$map.part" "$map"
