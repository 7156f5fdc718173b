#!/bin/bash
# The terminal display in a detached tmux session of fixed size: the screen is drawn in
# symbols on the alternate screen with the cursor hidden, redrawn on a resize and after a stop
# and SIGCONT (with the modes taken again), and after a key, Ctrl-C or any signal that ends the
# program (TERM, HUP, QUIT, USR1, ALRM, PIPE, a real-time one) the terminal's modes, cursor and screen are as
# they were and the program ends as that signal would. With the calendar: the heading and the
# day numbers are text in the pane, and for every month of a year the only digits shown are
# the year, the month and the days.
#
#   terminal_tmux.sh harness SELK-FRAME-HARNESS
#   terminal_tmux.sh selk SELK
set -u
[ -n "${SELK_TEST_DEBUG:-}" ] && set -x
. "$(dirname "$0")/common.sh"

mode=$1 program=$(realpath "$2")
need tmux
[ -f "$(dirname "$program")/modules/selk-terminal.so" ] || skip "selk-terminal.so is not built"

pane_session=selk
. "$(dirname "$0")/tmux_pane.sh"

# Counts the pane's cells that are not blank.
filled_cells() { tmux_ capture-pane -p -t selk | tr -d ' \n' | wc -m; }
# Counts the colour and attribute changes on the pane (blocks of colour drawn as spaces).
colour_changes() { tmux_ capture-pane -p -e -t selk | grep -o $'\e\\[[0-9;]*m' | wc -l; }
# True when the pane shows a picture: many symbols (the Moon's shapes) or many colours.
drawn() { [ "$(filled_cells)" -gt 400 ] || [ "$(colour_changes)" -gt 400 ]; }

# One run: starts the program in a fresh 160 x 50 session, waits for the page, does the
# action, and checks the status and that the terminal is back as it was.
run_case() {
    local name=$1 action=$2 expected=$3; shift 3
    start_pane 160 50 "$@" || fail "$name: cannot start tmux"
    wait_until 30 test -s "$work/pid" || fail "$name: the program did not start"
    if [ "$action" != none ]; then
        wait_until 30 drawn || fail "$name: the page was not drawn ($(filled_cells) cells, $(colour_changes) colours)"
        [ "$(pane_flag alternate_on)" = 1 ] || fail "$name: not on the alternate screen"
        [ "$(pane_flag cursor_flag)" = 0 ] || fail "$name: the cursor is not hidden"
    fi
    case $action in
    key) tmux_ send-keys -t selk x ;;
    ctrl-c) tmux_ send-keys -t selk C-c ;;
    resize-then-key)
        tmux_ capture-pane -p -t selk >"$work/large"
        tmux_ resize-window -t selk -x 100 -y 30
        wait_until 30 redrawn_small || fail "$name: not redrawn for 100 x 30"
        tmux_ send-keys -t selk Escape ;;  # a key that sends several bytes
    stop-then-cont)
        local tty
        tty=$(pane_flag pane_tty)
        kill -STOP "$(cat "$work/pid")"
        stty -F "$tty" sane  # as a shell would while the program is stopped
        kill -CONT "$(cat "$work/pid")"
        wait_until 30 modes_taken "$tty" || fail "$name: the modes are not taken again after SIGCONT"
        [ "$(pane_flag alternate_on)" = 1 ] || fail "$name: not on the alternate screen after SIGCONT"
        wait_until 30 drawn || fail "$name: not drawn again after SIGCONT"
        tmux_ send-keys -t selk x ;;
    SIG*) kill -s "${action#SIG}" "$(cat "$work/pid")" ;;
    esac
    expect_terminal_restored "$name" "$expected"
    [ "$(filled_cells)" -lt 100 ] && [ "$(colour_changes)" -lt 20 ] ||
        fail "$name: the page is left on the screen"
    tmux_ kill-session -t selk
    pass "$name: status $status, terminal as before"
}

# True when the terminal has echo and line input off.
modes_taken() { stty -F "$1" -a | grep -q -- '-icanon' && stty -F "$1" -a | grep -q -- '-echo '; }

# True when the pane shows a page again and it is not the one drawn for 160 x 50.
redrawn_small() {
    drawn && [ "$(tmux_ capture-pane -p -t selk)" != "$(cat "$work/large")" ]
}

if [ "$mode" = harness ]; then
    command=("$program" terminal) page_title=selk-frame-harness
else
    command=("$program" 9305) page_title="selk — May 1993"  # no display in the pane: the terminal must be chosen
fi
run_case "key" key 0 "${command[@]}"
run_case "resize, then a key" resize-then-key 0 "${command[@]}"
run_case "Ctrl-C" ctrl-c 130 "${command[@]}"
run_case "SIGTERM" SIGTERM 143 "${command[@]}"
run_case "SIGHUP" SIGHUP 129 "${command[@]}"
run_case "SIGQUIT" SIGQUIT 131 "${command[@]}"
run_case "SIGUSR1" SIGUSR1 138 "${command[@]}"
run_case "SIGALRM" SIGALRM 142 "${command[@]}"
run_case "SIGPIPE" SIGPIPE 141 "${command[@]}"
run_case "SIGRTMIN" SIGRTMIN "$((128 + $(kill -l RTMIN)))" "${command[@]}"
run_case "SIGSTOP, SIGCONT, then a key" stop-then-cont 0 "${command[@]}"

# Ctrl-Z in an interactive shell with job control (a pane's own script would be an orphaned
# process group, where a stop is discarded): the stopped program gives the terminal back, its
# title included; fg takes it again under the program's title; a key ends it as before.
jobs_flag() { tmux_ display-message -p -t jobs "#{$1}"; }
jobs_page() { [ "$(jobs_flag alternate_on)" = 1 ] && [ "$(jobs_flag pane_title)" = "$page_title" ]; }
jobs_shell() { [ "$(jobs_flag alternate_on)" = 0 ] && [ "$(jobs_flag pane_title)" = SELK-PANE-TITLE ]; }
tmux_ new-session -d -s jobs -x 160 -y 50 env -u DISPLAY -u WAYLAND_DISPLAY PS1='$ ' \
    bash --norc --noprofile -i || fail "Ctrl-Z: cannot start tmux"
tmux_ send-keys -t jobs "printf '\\033]2;SELK-PANE-TITLE\\033\\\\'; ${command[*]@Q}" Enter
wait_until 30 jobs_page || fail "Ctrl-Z: the page is not shown under its title"
tmux_ send-keys -t jobs C-z
wait_until 30 jobs_shell ||
    fail "Ctrl-Z: the stopped program keeps the terminal (alternate screen $(jobs_flag alternate_on), title '$(jobs_flag pane_title)')"
tmux_ send-keys -t jobs "fg; echo status=\$?" Enter
wait_until 30 jobs_page || fail "Ctrl-Z: after fg the page is not shown under its title ('$(jobs_flag pane_title)')"
tmux_ send-keys -t jobs x
ended_well() { jobs_shell && tmux_ capture-pane -p -t jobs | grep -q '^status=0$'; }
wait_until 30 ended_well || fail "Ctrl-Z: after fg and a key, not status 0 with the terminal and title as before"
tmux_ kill-session -t jobs
pass "Ctrl-Z: the terminal and its title given back while stopped, taken again by fg"
if [ "$mode" = harness ]; then
    # A signal before the page is shown: nothing is drawn, the terminal still comes back.
    run_case "SIGTERM right after open" none 143 "$program" terminal --raise-after-open=15
else
    run_case "forced terminal, key" key 0 "$program" --display=terminal 9305

    # The numbers a page of the month YYMM shows: the year, the month, the days 1 to its last.
    expected_numbers() {
        local yymm=$1 year month days
        year=$((1900 + 10#${yymm:0:2})) month=$((10#${yymm:2:2}))
        days=$(date -d "$year-$month-01 +1 month -1 day" +%d)
        { echo "$year"; echo "$month"; seq 1 "$((10#$days))"; } | sort -n
    }
    # True when the pane is drawn and its digits are those expected; leaves them in numbers.
    digits_shown() {
        drawn || return 1
        tmux_ capture-pane -p -t selk >"$work/pane"
        grep -oE '[0-9]+' "$work/pane" | sort -n >"$work/numbers"
        cmp -s "$work/expected" "$work/numbers"
    }
    for month in 01 02 03 04 05 06 07 08 09 10 11 12; do
        start_pane 160 50 env LANG=C.UTF-8 "$program" "93$month" || fail "93$month: cannot start tmux"
        expected_numbers "93$month" >"$work/expected"
        # The page is drawn in several writes: its digits are waited for, never for a time.
        wait_until 30 digits_shown || fail "93$month: the page was not drawn"
        if [ "$month" = 05 ]; then
            grep -qE '1993年 +5月' "$work/pane" || fail "93$month: the heading is not \"1993年  5月\" as text"
        fi
        diff "$work/expected" "$work/numbers" >"$work/numbers.diff" ||
            fail "93$month: the digits on the screen are not the year, month and days: $(tr '\n' ' ' <"$work/numbers.diff")"
        tmux_ send-keys -t selk x
        expect_terminal_restored "93$month" 0
        tmux_ kill-session -t selk
        pass "93$month: the heading and every day number as text, no other digit"
    done

    # Without UTF-8 in the locale: ASCII symbols and the text in ASCII.
    start_pane 160 50 env LANG=C LC_ALL=C "$program" 9305 || fail "ASCII: cannot start tmux"
    # The heading and the weekdays are the last text drawn; then the pane is all ASCII.
    ascii_text_shown() {
        drawn || return 1
        tmux_ capture-pane -p -t selk >"$work/pane"
        grep -q '1993/' "$work/pane" && grep -q 'Sun' "$work/pane"
    }
    wait_until 30 ascii_text_shown || fail "ASCII: the heading or weekdays are not text"
    LC_ALL=C grep -q '[^ -~]' "$work/pane" && fail "ASCII: characters outside ASCII on the screen"
    tmux_ send-keys -t selk x
    expect_terminal_restored "ASCII" 0
    tmux_ kill-session -t selk
    pass "ASCII: symbols and text in ASCII where the locale has no UTF-8"
fi
