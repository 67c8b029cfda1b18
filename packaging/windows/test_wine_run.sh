#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What wine-run (wine-run.in) makes of what Wine does, with a stand-in for
# Wine that does as each case says, one word for each start: "refused", as
# when start.exe cannot start the program (Wine's own lines, nothing of the
# program's, exit code 1); "fails", a program that fails (exit code 3);
# "passes". Needs no Wine.
#
#   test_wine_run.sh WINE_RUN_IN
set -euo pipefail
template=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/wine64" <<'FAKE'
#!/usr/bin/env bash
starts=$(($(cat "$FAKE_STARTS") + 1))
echo "$starts" >"$FAKE_STARTS"
read -ra plan <<<"$FAKE_PLAN"
case ${plan[$((starts - 1))]:-passes} in
refused)
    # As Wine says it when it cannot map its shared user data, before the
    # program's thread has a number.
    echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2
    exit 1 ;;
refused-by-start)
    echo "0024:err:process:something Wine says" >&2
    echo "Application could not be started, or no application associated with the specified file."
    echo "ShellExecuteEx failed: Internal error."
    exit 1 ;;
fails)
    echo "FAIL!  : TestSomething::aCheck()"
    echo "0030:err:ole:com_get_class_object apartment not initialised" >&2
    exit 3 ;;
passes)
    echo "PASS   : TestSomething::aCheck()"
    echo "0030:err:winediag:nodrv_CreateWindow no driver" >&2
    exit 0 ;;
esac
FAKE
chmod +x "$work/wine64"
sed -e "s|@RUKATTO_WINE@|$work/wine64|" -e "s|@RUKATTO_WINEPREFIX@|$work/prefix|" -e "s|@RUKATTO_WINEPATH@||" \
    "$template" >"$work/wine-run"

checks=0 failures=0
# check PLAN EXIT_CODE STARTS PATTERN...: wine-run under that plan ends with
# EXIT_CODE after STARTS starts of Wine, its output matching each PATTERN
# (grep -E; one starting with "!" must match no line).
check() {
    local plan=$1 want_rc=$2 want_starts=$3 rc starts pattern
    shift 3
    checks=$((checks + 1))
    echo 0 >"$work/starts"
    set +e
    FAKE_PLAN=$plan FAKE_STARTS=$work/starts bash "$work/wine-run" program.exe >"$work/out" 2>&1
    rc=$?
    set -e
    starts=$(cat "$work/starts")
    local problems=()
    [ "$rc" = "$want_rc" ] || problems+=("exit code $rc, not $want_rc")
    [ "$starts" = "$want_starts" ] || problems+=("$starts starts of Wine, not $want_starts")
    for pattern in "$@"; do
        if [ "${pattern#!}" != "$pattern" ]; then
            ! grep -qE -- "${pattern#!}" "$work/out" || problems+=("printed /${pattern#!}/")
        else
            grep -qE -- "$pattern" "$work/out" || problems+=("did not print /$pattern/")
        fi
    done
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok: $plan"
    else
        failures=$((failures + 1))
        echo "FAILED: $plan: ${problems[*]}; the output:"
        sed 's/^/    /' "$work/out"
    fi
}

# Wine's start refused once: Wine's lines shown, said, started once more.
check "refused passes" 0 2 "Wine did not start program.exe" "failed to map the shared user data: c0000018" \
    "starting program.exe once more" "^PASS" "!0030:err"
check "refused-by-start passes" 0 2 "Wine did not start program.exe" "ShellExecuteEx failed: Internal error" \
    "0024:err:process" "starting program.exe once more" "^PASS" "!0030:err"
# Only once more.
check "refused refused" 1 2 "starting program.exe once more" "Wine's own lines while program.exe ran"
# A program that fails is not started again; Wine's lines follow its output.
check "fails passes" 3 1 "^FAIL!" "Wine's own lines while program.exe ran \(exit code 3\)" \
    "0030:err:ole" "!once more"
# A program that passes: its output alone.
check "passes" 0 1 "^PASS" "!0030:err" "!wine-run:"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
