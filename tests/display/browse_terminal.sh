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
    wait_until 30 steady || fail "the page of $* was not drawn"
    page_text >"$work/$name.txt"
    tmux_ send-keys -t selk q
    expect_terminal_restored "reference $*" 0
    tmux_ kill-session -t selk
}

# True when the pane is drawn and stays the same over half a second (a page comes in several
# writes).
steady() {
    drawn || return 1
    page_text >"$work/steady.a"
    sleep 0.5
    page_text >"$work/steady.b"
    cmp -s "$work/steady.a" "$work/steady.b"
}

shows() { [ "$(page_text)" = "$(cat "$work/$1.txt")" ]; }
title() { tmux_ display-message -p -t selk '#{pane_title}'; }

# Presses a key in the browsing pane and waits for the month's page under its title:
# step KEY NAME TITLE
step() {
    tmux_ send-keys -t selk "$1"
    wait_until 30 shows "$2" || fail "after $1 the pane does not show the page of $2"
    [ "$(title)" = "$3" ] || fail "after $1 the title is '$(title)', expected '$3'"
    pass "$1 shows $3"
}

for month in 9305 9306 9307 9304 9405 9705; do reference "$month" "$month"; done

start_pane "$columns" "$rows" "$program" --browse --display=terminal 9305 || fail "cannot start tmux"
wait_until 30 shows 9305 || fail "the first page is not May 1993"
step n     9306 "selk — June 1993"
step j     9307 "selk — July 1993"
step k     9306 "selk — June 1993"
step p     9305 "selk — May 1993"
step p     9304 "selk — April 1993"
step t     9305 "selk — May 1993"
step Right 9306 "selk — June 1993"
step Left  9305 "selk — May 1993"
step NPage 9306 "selk — June 1993"
step PPage 9305 "selk — May 1993"
step Down  9405 "selk — May 1994"
step Up    9305 "selk — May 1993"
step Left  9304 "selk — April 1993"
step Home  9305 "selk — May 1993"

# A burst of presses typed while pages are drawn, from May 1993: none is lost. Once the pane is
# still it shows the page of the month 48 steps on, under its title.
for i in $(seq 48); do tmux_ send-keys -t selk n; done
burst_done() { [ "$(title)" = "selk — May 1997" ] && shows 9705; }
wait_until 30 burst_done ||
    fail "after 48 quick presses from May 1993 the title is '$(title)', not May 1997 with its page"
sleep 0.5
burst_done || fail "after 48 quick presses the pane goes on past May 1997 (title '$(title)')"
pass "48 quick presses reach May 1997, 48 months on"
tmux_ send-keys -t selk q
expect_terminal_restored "browse, then q" 0
[ "$(title)" = SELK-PANE-TITLE ] || fail "after q the pane's title is '$(title)', not the one it had before"
pass "q ends with status 0, the terminal and its title as before"
tmux_ kill-session -t selk

# A page named by a yymm argument is drawn as it always was, month 14 of 1993 included; the
# months the keys step to are real months as --month draws them, and Home draws the first page
# as named again.
reference y9314 9314
for month in 1994-02 1994-03; do reference "$month" --month="$month"; done
[ "$(cat "$work/y9314.txt")" != "$(cat "$work/1994-02.txt")" ] ||
    fail "9314 and --month=1994-02 draw the same page: the heading of month 14 is not shown"
start_pane "$columns" "$rows" "$program" --browse --display=terminal 9314 || fail "cannot start tmux"
wait_until 30 shows y9314 || fail "the first page is not the one 9314 names"
step Right 1994-03 "selk — March 1994"
step Left  1994-02 "selk — February 1994"
step Home  y9314 "selk — 1993/14"
tmux_ send-keys -t selk q
expect_terminal_restored "browse from 9314, then q" 0
tmux_ kill-session -t selk

# At the end of the calendar a step that cannot move does nothing, and Left undoes Right: from
# the poster of November 9999 (its third place black) Right stays, Left shows August-October.
reference p9999-11 --months=3 --month=9999-11
reference p9999-08 --months=3 --month=9999-08
start_pane "$columns" "$rows" "$program" --browse --display=terminal --months=3 --month=9999-11 ||
    fail "cannot start tmux"
wait_until 30 shows p9999-11 || fail "the first poster is not November-December 9999"
[ "$(title)" = "selk — November 9999 to December 9999" ] || fail "the poster's title is '$(title)'"
tmux_ send-keys -t selk Right
sleep 0.5
shows p9999-11 || fail "after Right at the end the pane shows another poster"
step Left  p9999-08 "selk — August 9999 to October 9999"
step Right p9999-11 "selk — November 9999 to December 9999"
tmux_ send-keys -t selk q
expect_terminal_restored "browse at the end, then q" 0
tmux_ kill-session -t selk
