#!/bin/bash
# selk hands a window or terminal run over to the display program, selk-show among the modules:
# the same command line, environment and standard streams (one that was closed stays closed),
# its exit status the run's. Without the module, or without the display program beside it, a
# message and status 2. A copy of the program beside a stand-in display program that reports
# what it was given.
#
#   handoff.sh SELK
set -u
. "$(dirname "$0")/common.sh"

selk=$1
mkdir -p "$work/bin"
cp "$selk" "$work/bin/selk"
program=$work/bin/selk

# Runs the copy with DISPLAY unset and standard input from /dev/null; sets status, out, err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out") err=$(cat "$work/err")
}

run --display=terminal 9305
[ "$status" = 2 ] || fail "no module: status $status"
[[ $err == *"the terminal display is not installed (no $work/bin/"*"/selk-terminal.so)" ]] ||
    fail "no module: $err"
# The one place the copy looks in: the installed module directory beside it.
modules=${err#*not installed (no }
modules=${modules%/selk-terminal.so)}
[[ $modules != "$work/bin/modules" ]] || fail "the copy looks in a modules/ beside it: $err"
pass "without the module: status 2 and the module's place named: $modules"

# A stray modules/ beside the program is never used.
mkdir -p "$work/bin/modules"
touch "$work/bin/modules/selk-terminal.so"
cp "$(dirname "$0")/handoff.sh" "$work/bin/modules/selk-show"
run --display=terminal 9305
[ "$status" = 2 ] && [[ $err == *"not installed (no $modules/selk-terminal.so)"* ]] ||
    fail "a stray bin/modules was used: status $status, $err"
rm -r "$work/bin/modules"
pass "a stray modules/ beside the program is not used"
mkdir -p "$modules"

touch "$modules/selk-terminal.so"
run --display=terminal 9305
[ "$status" = 2 ] || fail "no display program: status $status"
[[ $err == *"the terminal display needs $modules/selk-show, which is not installed"* ]] ||
    fail "no display program: $err"
pass "without the display program: status 2 and its place named"

cat >"$modules/selk-show" <<'SHOW'
#!/bin/sh
if [ -e /proc/$$/fd/1 ]; then output=open; else output=closed; fi
{
    for argument in "$@"; do printf '[%s]' "$argument"; done
    echo
    echo "SELK_HANDOFF_VALUE=$SELK_HANDOFF_VALUE"
    echo "output $output"
} >"$SELK_HANDOFF_REPORT"
exit 7
SHOW
chmod +x "$modules/selk-show"
export SELK_HANDOFF_REPORT=$work/report SELK_HANDOFF_VALUE='a b'

run --display=terminal --browse '' 9305
[ "$status" = 7 ] || fail "handed over: status $status, $err"
[ "$(sed -n 1p "$work/report")" = "[--display=terminal][--browse][][9305]" ] ||
    fail "handed over: the command line $(sed -n 1p "$work/report")"
[ "$(sed -n 2p "$work/report")" = "SELK_HANDOFF_VALUE=a b" ] || fail "handed over: $(sed -n 2p "$work/report")"
[ "$(sed -n 3p "$work/report")" = "output open" ] || fail "handed over: $(sed -n 3p "$work/report")"
pass "--display=terminal: the display program runs with the same command line and environment, its status the run's"

env -u DISPLAY -u WAYLAND_DISPLAY "$program" 9305 </dev/null >&- 2>"$work/err"
status=$?
[ "$status" = 7 ] || fail "the automatic choice: status $status, $(cat "$work/err")"
[ "$(sed -n 3p "$work/report")" = "output closed" ] || fail "a closed standard output was opened for the display program"
pass "the automatic choice hands over too; a closed standard output stays closed"

run --output="$work/page.png" 9305
[ "$status" = 0 ] && [ -s "$work/page.png" ] || fail "--output: status $status, $err"
pass "--output writes the page itself"
