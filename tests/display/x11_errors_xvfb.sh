#!/bin/bash
# The window's handler of requests the X server refuses, under a private Xvfb: the BadWindow
# that SDL's wake-up of a destroyed window draws is ignored, never Xlib's message and exit
# status 1; another refused request is one line on stderr and the program goes on.
#
#   x11_errors_xvfb.sh X11-REFUSED-REQUEST
set -u
. "$(dirname "$0")/common.sh"

program=$1
[ -x "$program" ] || skip "x11-refused-request is not built"
start_xvfb
"$program" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "status $status, expected 0: $(cat "$work/err")"
[ "$(cat "$work/out")" = "went on
went on again" ] || fail "the program did not go on: $(cat "$work/out")"
grep -q 'X_SendEvent\|request 25)' "$work/err" && fail "the refused wake-up was reported: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q 'the X server refused a request of the window' "$work/err" ||
    fail "the other refused request is not one line on stderr: $(cat "$work/err")"
pass "a wake-up sent to a destroyed window is ignored; another refused request: $(cat "$work/err")"
