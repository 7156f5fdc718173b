#!/bin/bash
# Ctrl-C and SIGTERM at random moments of a terminal run: `selk --display=terminal 9305` in a
# detached tmux pane of fixed size gets the signal 0-300 ms after it starts, whatever it is doing
# then (starting, entering the alternate screen, drawing, waiting for the key). Every time the
# program must end as interrupted (130 / 143) and leave the terminal as it was: the same stty
# modes, the main screen back, the cursor visible.
#
#   terminal_signals.sh SELK [ROUNDS]      (exit 77 = skipped: no tmux or no terminal module)
set -u

. "$(dirname "$0")/../display/common.sh"

program=$(realpath "$1")
rounds=${2:-20}

need tmux
[ -f "$(dirname "$program")/modules/selk-terminal.so" ] || skip "selk-terminal.so is not built"

pane_session=signals
. "$(dirname "$0")/../display/tmux_pane.sh"

# A session that stays, so that the server does not exit between the rounds' sessions.
tmux_ new-session -d -s keep -x 80 -y 24 sleep 600 || fail "cannot start tmux"

for round in $(seq 1 "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then signal=INT expected=130; else signal=TERM expected=143; fi
    delay_ms=$((RANDOM % 301))
    start_pane 120 40 "$program" --display=terminal 9305 || fail "round $round: cannot start tmux"
    wait_until 10 test -s "$work/pid" || fail "round $round: the program did not start"
    sleep "$(printf '0.%03d' "$delay_ms")"
    if [ "$signal" = INT ]; then
        tmux_ send-keys -t signals C-c
    else
        kill -TERM "$(cat "$work/pid")" 2>/dev/null
    fi
    what="round $round: SIG$signal after $delay_ms ms"
    expect_terminal_restored "$what" "$expected"
    tmux_ kill-session -t signals
    echo "ok: $what: status $status, terminal as before"
done
