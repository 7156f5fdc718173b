#!/bin/bash
# Browsing in the terminal, in a detached tmux pane drawn in symbols: after each key that steps
# the pane shows exactly what a plain run of that month shows; another key ends with status 0
# and the terminal as it was.
#
#   browse_terminal.sh SELK
set -u
[ -n "${SELK_TEST_DEBUG:-}" ] && set -x
. "$(dirname "$0")/common.sh"

program=$(realpath "$1")
need tmux
[ -f "$(dirname "$program")/modules/selk-terminal.so" ] || skip "selk-terminal.so is not built"

pane_session=selk
. "$(dirname "$0")/tmux_pane.sh"

columns=160 rows=50
page_text() { tmux_ capture-pane -p -e -t selk; }
drawn() { [ "$(tmux_ capture-pane -p -t selk | tr -d ' \n' | wc -m)" -gt 400 ]; }

# What a plain run shows for the month: reference NAME ARGS...
reference() {
    local name=$1; shift
    [ -f "$work/$name.txt" ] && return
    start_pane "$columns" "$rows" "$program" --display=terminal "$@" || fail "cannot start tmux"
    wait_until 10 drawn || fail "the page of $* was not drawn"
    sleep 0.2
    page_text >"$work/$name.txt"
    tmux_ send-keys -t selk q
    expect_terminal_restored "reference $*" 0
    tmux_ kill-session -t selk
}

shows() { [ "$(page_text)" = "$(cat "$work/$1.txt")" ]; }

# Presses a key in the browsing pane and waits for the month's page: step KEY NAME
step() {
    tmux_ send-keys -t selk "$1"
    wait_until 10 shows "$2" || fail "after $1 the pane does not show the page of $2"
    pass "$1 shows $2"
}

for month in 9305 9306 9307 9304 9405 9705; do reference "$month" "$month"; done

start_pane "$columns" "$rows" "$program" --browse --display=terminal 9305 || fail "cannot start tmux"
wait_until 10 shows 9305 || fail "the first page is not May 1993"
step n 9306
step j 9307
step k 9306
step p 9305
step p 9304
step t 9305
step Right 9306
step Left 9305
step NPage 9306
step PPage 9305
step Down 9405
step Up 9305
step Left 9304
step Home 9305
for i in $(seq 48); do tmux_ send-keys -t selk n; done
wait_until 20 shows 9705 || fail "after 48 quick presses the pane does not show May 1997"
pass "48 quick presses end on May 1997"
tmux_ send-keys -t selk q
expect_terminal_restored "browse, then q" 0
pass "q ends with status 0 and the terminal as before"
