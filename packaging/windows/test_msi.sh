#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows Installer package as a school's IT uses it, under Wine, in a
# Wine prefix of its own: a silent install with two of the class's settings,
# the installed program running, a repair, an upgrade to a later version, a
# refused downgrade, the removal; then the same with a settings file put
# there by hand. Run by CTest (test "installer", packaging/Windows.cmake):
#
#   test_msi.sh WINE CMAKE CPACK MSIINFO BUILD_DIR MSI_SCRIPT
#
# The package is packed here by CPack from the build (as `cpack` packs it),
# and a second one of a later version from its staged files, changed, by
# MSI_SCRIPT (packaging/MsiStaged.cmake). Where Wine does not do what
# Windows does, the check says "Wine:" and allows for that alone: the
# shortcut in the user's Start menu, 1603 as 67, the refusal's message left
# out of the log, msiexec /fa failing. The others do not reach this check:
# Wine enforces no access rights (so a pupil's refused "ほぞん" under
# Program Files cannot be seen here); the package sets no MSIINSTALLPERUSER
# for Wine to ignore; Wine's removal evaluates the components' conditions
# anew, and finds the settings' properties set, as they are remembered; and
# Wine drops the UpgradeCode's registration while removing the earlier
# version, which the package does before the new one registers it, so the
# downgrade's refusal, which needs that registration, shows it kept.
set -uo pipefail
wine=$1 cmake=$2 cpack=$3 msiinfo=$4 build=$5 msi_script=$6
wineserver=$(dirname "$wine")/wineserver

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
note() { echo "Wine: $*"; }

work=$(mktemp -d)
xvfb=
program=
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null
    "$wineserver" -k 2>/dev/null
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko, no desktop menu entries made on this machine.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# --- the two packages ------------------------------------------------------
if ! (cd "$build" && "$cpack" -B "$work/pack" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
msi1=$(ls "$work"/pack/rukatto-*-windows-x64.msi)
name=$(basename "$msi1" .msi)
staged=$work/pack/_CPack_Packages/win64/External/$name
version=$(sed -E 's/^rukatto-([0-9.]+)-windows-x64$/\1/' <<<"$name")
IFS=. read -r major minor patch _ <<<"$version"
version2=$major.$minor.$((patch + 1)).0
# The later version's files: one changed, one new, one gone.
cp -a "$staged" "$work/staged2"
echo "A later version." >>"$work/staged2/licenses/README.txt"
echo "New in $version2." >"$work/staged2/licenses/new.txt"
rm "$work/staged2/licenses/third-party.txt"
msi2=$work/rukatto-$version2-windows-x64.msi
if ! "$cmake" -DMSI_CPACK_CONFIG="$build/CPackConfig.cmake" -DMSI_STAGED="$work/staged2" \
        -DMSI_VERSION="$version2" -DMSI_OUTPUT="$msi2" -P "$msi_script" >"$work/msi2.log" 2>&1; then
    cat "$work/msi2.log"
    echo "FAIL: the package of $version2"
    exit 1
fi
product_code() { "$msiinfo" export "$1" Property | sed -n 's/^ProductCode\t\(.*\)\r$/\1/p'; }
code1=$(product_code "$msi1") code2=$(product_code "$msi2")
# A GUID as Windows Installer's registry keys spell it.
packed() {
    local g=${1//[\{\}-]/}
    local out="" i
    out=$(rev <<<"${g:0:8}")$(rev <<<"${g:8:4}")$(rev <<<"${g:12:4}")
    for ((i = 16; i < 32; i += 2)); do
        out+=${g:i+1:1}${g:i:1}
    done
    echo "$out"
}

# --- a display for the program, and the prefix --------------------------------
# An X server of the test's own, whose screen is a file (Xvfb -fbdir);
# Wine's desktop starts on it with the prefix's server.
mkdir "$work/fb"
: >"$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -fbdir "$work/fb" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
for _ in $(seq 300); do
    display=$(tr -d '[:space:]' <"$work/display")
    [ -n "$display" ] && [ -s "$work/fb/Xvfb_screen0" ] && break
    sleep 0.1
done
export DISPLAY=:$display
blank=$(md5sum <"$work/fb/Xvfb_screen0")
"$wine" wineboot --init </dev/null >/dev/null 2>&1
"$wineserver" -w
# One server for the rest, kept while no Wine process runs (msiexec's
# work is done when it returns; waiting for a server to end would take its
# idle time after every step).
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot </dev/null >/dev/null 2>&1
drive=$WINEPREFIX/drive_c
installed=$drive/Program\ Files/Rukatto
ini=$installed/rukatto.ini

# A snapshot of what a removal must leave as it was: the files of drive C:
# and the machine's registry (HKLM\Software, with every package's
# registration). The Windows Installer's own cache folder, which Windows
# always has, is made by Wine at the first install.
snapshot() {
    "$wine" reg export 'HKLM\Software' "$(winpath "$work/reg.tmp")" /y >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$work/reg.tmp" | tr -d '\r' >"$1.reg"
    (cd "$drive" && find . ! -path ./windows/Installer | sort) >"$1.files"
}
snapshot "$work/before"

# msiexec ARGS...: msiexec's exit code, with a verbose log in $work/msi.log.
msiexec() {
    "$wine" msiexec "$@" /l*v "$(winpath "$work/msi.log")" </dev/null >/dev/null 2>&1
    return
}
expect_rc() { # WHAT RC EXPECTED
    if [ "$2" -ne "$3" ]; then
        fail "$1: exit code $2, expected $3"
        tail -n 30 "$work/msi.log"
    fi
}
# The uninstall entries of the product's UpgradeCode, as "code|name|version|publisher|nomodify|norepair".
entries() {
    "$wine" reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$(winpath "$work/arp.tmp")" /y >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$work/arp.tmp" | tr -d '\r' | awk -v a="$code1" -v b="$code2" '
        /^\[/ { code = $0; sub(/.*\\/, "", code); sub(/\]$/, "", code); keep = (code == a || code == b); next }
        keep && /^"DisplayName"=/ { n[code] = substr($0, 15) }
        keep && /^"DisplayVersion"=/ { v[code] = substr($0, 18) }
        keep && /^"Publisher"=/ { p[code] = substr($0, 13) }
        keep && /^"NoModify"=/ { m[code] = substr($0, 12) }
        keep && /^"NoRepair"=/ { r[code] = substr($0, 12) }
        END { for (c in n) print c "|" n[c] "|" v[c] "|" p[c] "|" m[c] "|" r[c] }'
}
expect_entry() { # WHAT CODE VERSION
    local want="$2|\"Rukatto （るかっと）\"|\"$3\"|\"The Rukatto developers\"|dword:00000001|dword:00000001"
    local got
    got=$(entries)
    [ "$got" = "$want" ] || fail "$1: the uninstall entries are [$got], expected the one [$want]"
}
expect_ini() { # WHAT CONTENT
    local got
    got=$(od -An -c "$ini" 2>/dev/null | tr -s ' ')
    [ "$got" = "$(printf '%b' "$2" | od -An -c | tr -s ' ')" ] ||
        fail "$1: rukatto.ini is [$(tr '\r\n' '|/' <"$ini" 2>/dev/null)], expected [$(printf '%b' "$2" | tr '\r\n' '|/')]"
}
# Installed files: every staged file of the version, as it is.
expect_files() { # WHAT STAGED
    local listed
    listed=$(cd "$installed" 2>/dev/null && find . -type f ! -name rukatto.ini | sort)
    [ "$listed" = "$(cd "$2" && find . -type f | sort)" ] || fail "$1: the installed files are not the package's"
    (cd "$2" && find . -type f) | while read -r f; do
        cmp -s "$2/$f" "$installed/$f" || echo "$f"
    done | grep -q . && fail "$1: installed files differ from the package's"
}
shortcut_name="Rukatto （るかっと）.lnk"
common_menu=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs
user_menu=$(echo "$drive"/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs)
expect_shortcut() { # WHAT
    if [ -f "$common_menu/$shortcut_name" ]; then
        return
    elif [ -f "$user_menu/$shortcut_name" ]; then
        note "$1: the shortcut is in the user's Start menu, not all users' (Wine ignores ALLUSERS=1 for it)"
    else
        fail "$1: no Start menu shortcut \"$shortcut_name\""
    fi
}

# --- 1. silent install with two of the class's settings -------------------------
msiexec /i "$(winpath "$msi1")" /qn SEQUENCEN=700 SEQUENCES=400
expect_rc "install" $? 0
expect_files "install" "$staged"
# The licences beside the program, as in the zip.
for f in README.txt GPL-3.0-or-later.txt LGPL-3.0-only.txt GPL-3.0-only.txt third-party.txt; do
    [ -s "$installed/licenses/$f" ] || fail "install: no licenses\\$f beside rukatto.exe"
done
expect_ini "install" '[Form]\r\nSequenceN=700\r\nSequenceS=400\r\n'
expect_entry "install" "$code1" "$version"
expect_shortcut "install"
# The entry's icon: Windows Installer keeps it with the product's
# registration (ProductIcon), where Apps and Add or Remove Programs read it.
icon=$("$wine" reg query "HKLM\\Software\\Classes\\Installer\\Products\\$(packed "$code1")" /v ProductIcon 2>/dev/null |
       sed -n 's/.*REG_SZ *//p' | tr -d '\r')
icon_file=$drive/$(tr '\\' / <<<"${icon#[Cc]:\\}")
[ -n "$icon" ] && cmp -s "$icon_file" "$(dirname "$msi_script")/rukatto.ico" ||
    fail "install: the entry's icon [$icon] is not the program's"

# The installed program, alone (no PATH to the build's DLLs), on the test's
# X server, whose screen the silent install must have left empty. The signal
# runs when the screen's pictures repeat: the last P changes of picture the
# same as the P before them, for a P of at least the six phases. With the
# 0.7 s and 0.4 s phases given, a cycle takes 3.6 s; the defaults (10 s and
# 3 s) would take 46, so two within 45 s show the installed settings read.
# (The blink's ticks fall differently in each cycle's blinking phase, so
# the pictures may take a few cycles to repeat exactly.)
[ "$(md5sum <"$work/fb/Xvfb_screen0")" = "$blank" ] || fail "install: the silent install left a window on the screen"
"$wine" 'C:\Program Files\Rukatto\rukatto.exe' </dev/null >"$work/program.log" 2>&1 &
program=$!
frames=()
last=
period=
shown_at=
# repeats P: the last P pictures are the P before them.
repeats() {
    local n=${#frames[@]} p=$1 i
    [ "$n" -ge $((2 * p)) ] || return 1
    for ((i = n - p; i < n; i++)); do
        [ "${frames[i]}" = "${frames[i - p]}" ] || return 1
    done
}
for _ in $(seq 900); do
    frame=$(md5sum <"$work/fb/Xvfb_screen0")
    if [ "$frame" != "$blank" ] && [ "$frame" != "$last" ]; then
        [ -n "$shown_at" ] || shown_at=$SECONDS
        frames+=("$frame")
        last=$frame
        for ((p = 6; p <= ${#frames[@]} / 2; p++)); do
            repeats $p && period=$p && break
        done
        [ -n "$period" ] && break
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 "$program" 2>/dev/null; then
    fail "the installed program ended by itself: $(head -c 2000 "$work/program.log")"
elif [ -z "$shown_at" ]; then
    fail "the installed program showed nothing"
elif [ -z "$period" ]; then
    fail "the installed program's screen went through ${#frames[@]} pictures without repeating a cycle"
elif [ $((SECONDS - shown_at)) -gt 45 ]; then
    fail "the installed program's two cycles took $((SECONDS - shown_at)) s: not the installed settings' 7.2 s"
else
    echo "installed program: a cycle of $period pictures, twice, within $((SECONDS - shown_at + 1)) s"
fi
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
program=

# --- 2. repair: a lost file comes back, the settings stay ------------------------
rm "$installed/Qt6Widgets.dll"
msiexec /fa "$(winpath "$msi1")" /qn
rc=$?
if [ $rc -ne 0 ]; then
    # Windows' own form of the same, which Wine does.
    note "repair: msiexec /fa fails (exit code $rc); repairing with REINSTALL=ALL REINSTALLMODE=omus"
    msiexec /i "$(winpath "$msi1")" /qn REINSTALL=ALL REINSTALLMODE=omus
    rc=$?
fi
expect_rc "repair" $rc 0
expect_files "repair" "$staged"
expect_ini "repair" '[Form]\r\nSequenceN=700\r\nSequenceS=400\r\n'
expect_entry "repair" "$code1" "$version"

# --- 3. upgrade: one setting more, one replaced, one remembered -------------------
msiexec /i "$(winpath "$msi2")" /qn TENMETSU=300 SEQUENCES=350
expect_rc "upgrade" $? 0
expect_files "upgrade" "$work/staged2"
expect_ini "upgrade" '[Form]\r\nSequenceN=700\r\nSequenceS=350\r\nTenmetsu=300\r\n'
expect_entry "upgrade" "$code2" "$version2"
expect_shortcut "upgrade"

# --- 4. the earlier version refused over the later -----------------------------
msiexec /i "$(winpath "$msi1")" /qn
rc=$?
# Windows' 1603 (a fatal error) reaches a shell as its low 8 bits.
if [ $rc -eq $((1603 % 256)) ]; then
    note "downgrade: exit code 1603 reaches the shell as $rc"
    rc=1603
fi
expect_rc "downgrade" $rc 1603
# The refusal is the launch condition's, with its message. Wine's log
# leaves the message out: there the log shows the later version found and
# the launch conditions failed.
if grep -qa "A later version of Rukatto is already installed" "$work/msi.log"; then
    :
elif grep -qa "WIX_DOWNGRADE_DETECTED = {" "$work/msi.log" &&
     grep -qa "LaunchConditions. Return value 0" "$work/msi.log"; then
    note "downgrade: the log leaves out the launch condition's message"
else
    fail "downgrade: the log does not show the refusal"
fi
expect_entry "downgrade" "$code2" "$version2"

# --- 5. removal: nothing left ---------------------------------------------------
msiexec /x "$(winpath "$msi2")" /qn
expect_rc "removal" $? 0
snapshot "$work/after"
diff "$work/before.files" "$work/after.files" >"$work/files.diff" ||
    fail "removal left files: $(cat "$work/files.diff")"
# Keys' write times aside, and the keys of Windows Installer's own records
# (every Windows has them; Wine makes them at the first install): a value
# left in them still counts.
strip_times() {
    sed -E '/^#time=/d; /^\[HKEY_LOCAL_MACHINE\\Software\\(Classes|Microsoft\\Windows\\CurrentVersion)\\Installer[]\\]/d' "$1"
}
diff -B <(strip_times "$work/before.reg") <(strip_times "$work/after.reg") >"$work/reg.diff" ||
    fail "removal changed the registry: $(head -c 3000 "$work/reg.diff")"

# --- 6. a settings file put there by hand -----------------------------------------
# Kept by an upgrade and by the removal; only the keys given are the
# package's, and go with it.
mkdir -p "$installed"
hand='[Form]\r\n; class 3\r\nTenmetsu=250\r\n'
printf '%b' "$hand" >"$ini"
# HIDEMC=0 is a value given like any other (a property is given when set).
msiexec /i "$(winpath "$msi1")" /qn HIDEMC=0
expect_rc "install beside a settings file" $? 0
expect_ini "install beside a settings file" "$hand"'HideMC=0\r\n'
msiexec /i "$(winpath "$msi2")" /qn
expect_rc "upgrade beside a settings file" $? 0
expect_ini "upgrade beside a settings file" "$hand"'HideMC=0\r\n'
msiexec /x "$(winpath "$msi2")" /qn
expect_rc "removal beside a settings file" $? 0
expect_ini "removal beside a settings file" "$hand"
rm "$ini"
rmdir "$installed"
snapshot "$work/after2"
diff "$work/before.files" "$work/after2.files" >"$work/files.diff" ||
    fail "removal beside a settings file left files: $(cat "$work/files.diff")"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installer: all checks passed"
