#!/bin/bash
# Where nothing can be shown (no desktop, no terminal) the program says so and ends with
# status 2, never hanging on a key it cannot read.
#
#   no_display.sh harness SELK-FRAME-HARNESS
#   no_display.sh selk SELK
set -u
. "$(dirname "$0")/common.sh"

mode=$1 program=$2
need setsid timeout

# Runs the command with no desktop and no controlling terminal; sets status, keeps stderr.
run_detached() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 setsid --wait "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
}

# Checks status 2 and a message containing the text.
expect_refusal() {
    local name=$1 text=$2
    [ "$status" = 2 ] || fail "$name: status $status, expected 2 ($(cat "$work/err"))"
    grep -q -- "$text" "$work/err" || fail "$name: the message lacks \"$text\": $(cat "$work/err")"
    pass "$name: $(head -n 1 "$work/err")"
}

if [ "$mode" = harness ]; then
    dir=$(dirname "$program")
    if [ -f "$dir/modules/selk-terminal.so" ]; then
        run_detached "$program" terminal
        expect_refusal "terminal without a terminal" "no terminal"
        run_detached env TERM=dumb "$program" terminal
        expect_refusal "terminal with TERM=dumb" "dumb"
        run_detached env -u TERM "$program" terminal
        expect_refusal "terminal without TERM" "TERM is not set"
    fi
    if [ -f "$dir/modules/selk-window.so" ]; then
        run_detached "$program" window
        expect_refusal "window without a desktop" "cannot open a window"
    fi
    run_detached "$program" nosuch
    expect_refusal "a display that is not built" "selk-nosuch.so"
else
    run_detached "$program" 9305
    expect_refusal "selk 9305 with nothing to show on" "no display"
    grep -q -- "--output=FILE" "$work/err" || fail "the message does not point to --output=FILE"
    [ ! -s "$work/out" ] || fail "selk wrote to stdout with nothing to show on: $(cat -v "$work/out")"
    run_detached "$program" --display=terminal 9305
    [ "$status" = 2 ] || fail "--display=terminal with no terminal: status $status, expected 2"
    pass "--display=terminal with no terminal: $(head -n 1 "$work/err")"
    run_detached "$program" --display=window 9305
    [ "$status" = 2 ] || fail "--display=window with no desktop: status $status, expected 2"
    pass "--display=window with no desktop: $(head -n 1 "$work/err")"
fi
