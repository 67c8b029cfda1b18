#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the build into a fresh prefix and checks what a desktop and a
# packager rely on: the files in their places, the desktop entry and the
# AppStream file valid and naming each other, and the installed program
# reading the settings file beside itself, and the texts of the licences of
# what it installs in share/licenses/rukatto/.
#
#   test_install.sh CMAKE BUILD_DIR CONFIG APP_ID VERSION BINDIR DATADIR "PNG SIZES" SOURCE_DIR
#
# Run by CTest (test "install"). The validators and strace are used when
# present; a check that cannot run says SKIP.
set -uo pipefail

cmake_command=$1 build_dir=$2 config=$3 app_id=$4 version=$5 bindir=$6 datadir=$7
read -r -a png_sizes <<<"$8"
source_dir=$9

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "SKIP: $*"; }
have() { command -v "$1" >/dev/null 2>&1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A space and Japanese in the prefix, as in many users' home folders.
prefix="$work/るかっと プレフィックス"

install_args=(--install "$build_dir" --prefix "$prefix")
[ -n "$config" ] && install_args+=(--config "$config")
if ! "$cmake_command" "${install_args[@]}" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

program="$prefix/$bindir/rukatto"
desktop="$prefix/$datadir/applications/$app_id.desktop"
metainfo="$prefix/$datadir/metainfo/$app_id.metainfo.xml"
icons="$prefix/$datadir/icons/hicolor"
licenses="$prefix/$datadir/licenses/rukatto"

# --- files in their places --------------------------------------------------
[ -x "$program" ] || fail "no executable $program"
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no AppStream file $metainfo"
grep -q '<svg' "$icons/scalable/apps/$app_id.svg" 2>/dev/null || fail "no scalable icon"

# Width and height from the PNG's IHDR chunk (bytes 16 to 23, big-endian).
png_side() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for size in "${png_sizes[@]}"; do
    png="$icons/${size}x${size}/apps/$app_id.png"
    if [ ! -f "$png" ]; then
        fail "no ${size}px icon"
    elif [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        fail "${size}px icon is not a PNG"
    elif [ "$(png_side "$png")" != "${size}x${size}" ]; then
        fail "${size}px icon is $(png_side "$png")"
    fi
done

# --- the two files agree with each other and with the install ---------------
entry_value() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_program=$(entry_value Exec | awk '{ print $1 }')
[ -x "$prefix/$bindir/$exec_program" ] || fail "Exec=$exec_program is not in $bindir"
[ "$(entry_value Icon)" = "$app_id" ] || fail "Icon=$(entry_value Icon), expected $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "AppStream id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "AppStream launchable is not $app_id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "AppStream has no release $version"

# --- the licences' texts ------------------------------------------------------
# The program's licence, each one that an installed file names in its first
# lines, and AppStream's project_license: each whole, as in LICENSES/.
tag="SPDX-License""-Identifier:"
named=$( { echo GPL-3.0-or-later
           sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo"
           find "$prefix" -type f ! -path "$licenses/*" -exec grep -Ihos "$tag [A-Za-z0-9.+-]*" {} + \
               | sed "s/^$tag //"; } | sort -u)
[ -n "$named" ] || fail "no licence named"
for id in $named; do
    if [ ! -f "$licenses/$id.txt" ]; then
        fail "no text of $id in $licenses"
    elif ! cmp -s "$licenses/$id.txt" "$source_dir/LICENSES/$id.txt"; then
        fail "$licenses/$id.txt is not LICENSES/$id.txt"
    fi
done
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" \
    || fail "AppStream project_license is not GPL-3.0-or-later"
grep -q "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" \
    || fail "AppStream metadata_license is not CC0-1.0"
for f in "$licenses"/*; do
    id=$(basename "$f" .txt)
    grep -qx "$id" <<<"$named" || fail "$f is the licence of no installed file"
done

# --- validators --------------------------------------------------------------
if have desktop-file-validate; then
    # Errors and warnings fail; hints are advice.
    out=$(desktop-file-validate "$desktop" 2>&1); rc=$?
    if [ $rc -ne 0 ] || grep -qE 'error:|warning:' <<<"$out"; then
        echo "$out"
        fail "desktop-file-validate"
    else
        echo "desktop-file-validate: ok"
    fi
else
    skip "desktop-file-validate not found (Debian package desktop-file-utils)"
fi

if have appstreamcli; then
    if ! out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
        echo "$out"
        fail "appstreamcli validate"
    else
        echo "appstreamcli validate: ok"
    fi
else
    skip "appstreamcli not found (Debian package appstream)"
fi

# --- the installed program reads the settings file beside itself -------------
# The program has no options and runs until closed, so watch it instead of
# asking it: strace follows only the settings file's path (-P) and kills the
# program when it closes that file (inject on close), after it has been read.
# Nothing here waits on the clock; the timeout only ends a program that never
# reads the file, which is then the failure.
ini="$prefix/$bindir/rukatto.ini"
printf '[Form]\nHideMC=1\n' >"$ini"
if ! have strace; then
    skip "strace not found: the installed program's settings file is not checked"
elif ! strace -o /dev/null true 2>/dev/null; then
    skip "strace cannot trace here: the installed program's settings file is not checked"
else
    trace="$work/trace"
    QT_QPA_PLATFORM=offscreen strace -f -qq -s 64 -o "$trace" -P "$ini" \
        -e trace=%file,read,close -e inject=close:signal=KILL \
        timeout 60 "$program" </dev/null >"$work/program.log" 2>&1
    rc=$?
    fd=$(sed -nE 's/^[0-9]+ +open(at)?\(.*\) += ([0-9]+)$/\2/p' "$trace" | head -n 1)
    if [ $rc -eq 124 ]; then
        fail "the installed program did not read $ini within 60 s"
    elif [ -z "$fd" ]; then
        fail "the installed program did not open $ini"
    elif ! grep -qF "read($fd, \"[Form]\\nHideMC=1\\n\"" "$trace"; then
        fail "the installed program opened $ini but did not read it"
    elif ! grep -q 'killed by SIGKILL' "$trace"; then
        fail "the installed program did not close $ini"
    else
        echo "installed program reads $ini: ok"
    fi
    if [ $failures -gt 0 ]; then
        echo "--- trace"; cat "$trace"
        echo "--- program output"; cat "$work/program.log"
    fi
fi

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install: all checks passed"
