#!/bin/bash
# The crash signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) sent from outside while the page
# waits for its key, in a terminal (a detached tmux pane) and in a window (a private Xvfb): the
# program puts the terminal back or leaves with its window, and is ended by that signal's own
# default action within a second: status 128 + N, the terminal as before.
#
#   crash_signals.sh SELK      (exit 77 = skipped: no tmux, no Xvfb or no display module)
set -u

. "$(dirname "$0")/../display/common.sh"

program=$(realpath "$1")
signals="SEGV BUS ILL FPE ABRT"
ulimit -c 0  # no core files from the runs
# A sanitizer that watches the faults would report them itself: the program's own handling is
# what is tested.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:handle_sigill=0"
ran=no

# True once the pane shows the page: the alternate screen, and a moment for the key wait.
page_in_pane() { [ "$(pane_flag alternate_on)" = 1 ]; }

if command -v tmux >/dev/null && [ -f "$(dirname "$program")/modules/selk-terminal.so" ]; then
    pane_session=crash
    . "$(dirname "$0")/../display/tmux_pane.sh"
    tmux_ new-session -d -s keep -x 80 -y 24 sleep 600 || fail "cannot start tmux"
    for signal in $signals; do
        start_pane 120 40 env ASAN_OPTIONS="$ASAN_OPTIONS" sh -c 'ulimit -c 0; exec "$@"' crash \
            "$program" --display=terminal 9305 || fail "SIG$signal: cannot start tmux"
        wait_until 10 test -s "$work/pid" || fail "SIG$signal: the program did not start"
        wait_until 10 page_in_pane || fail "SIG$signal: the page was not shown"
        sleep 0.5
        pid=$(cat "$work/pid")
        kill -s "$signal" "$pid"
        wait_until 1 process_ended "$pid" || fail "terminal, SIG$signal: the program still runs a second later"
        expect_terminal_restored "terminal, SIG$signal" $((128 + $(kill -l "$signal")))
        tmux_ kill-session -t crash
        pass "terminal, SIG$signal from outside: ended at once, status $status, terminal as before"
    done
    ran=yes
fi

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
    [ -f "$(dirname "$program")/modules/selk-window.so" ]; then
    start_xvfb
    for signal in $signals; do
        "$program" --display=window 9305 >"$work/out" 2>"$work/err" &
        pid=$!
        cleanup_pids="$cleanup_pids $pid"
        wait_for_window "$pid" "window, SIG$signal"
        signal_own "$pid" "$signal"
        { wait_for_exit "$pid" 1; } 2>/dev/null  # no "Segmentation fault" from bash
        expected=$((128 + $(kill -l "$signal")))
        [ "$status" = "$expected" ] || fail "window, SIG$signal: status $status, expected $expected"
        xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && fail "window, SIG$signal: the window stayed"
        pass "window, SIG$signal from outside: ended at once, status $status, the window gone"
    done
    ran=yes
fi
[ "$ran" = yes ] || skip "neither tmux with the terminal module nor Xvfb with the window module"
