#!/bin/bash
# The terminal display in a detached tmux session of fixed size: the screen is drawn in
# symbols on the alternate screen with the cursor hidden, redrawn on a resize, and after a key,
# Ctrl-C, SIGTERM or SIGHUP the terminal's modes, cursor and screen are as they were.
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
    wait_until 10 test -s "$work/pid" || fail "$name: the program did not start"
    if [ "$action" != none ]; then
        wait_until 10 drawn || fail "$name: the page was not drawn ($(filled_cells) cells, $(colour_changes) colours)"
        [ "$(pane_flag alternate_on)" = 1 ] || fail "$name: not on the alternate screen"
        [ "$(pane_flag cursor_flag)" = 0 ] || fail "$name: the cursor is not hidden"
    fi
    case $action in
    key) tmux_ send-keys -t selk x ;;
    ctrl-c) tmux_ send-keys -t selk C-c ;;
    resize-then-key)
        tmux_ capture-pane -p -t selk >"$work/large"
        tmux_ resize-window -t selk -x 100 -y 30
        wait_until 10 redrawn_small || fail "$name: not redrawn for 100 x 30"
        tmux_ send-keys -t selk Escape ;;  # a key that sends several bytes
    SIG*) kill -s "${action#SIG}" "$(cat "$work/pid")" ;;
    esac
    expect_terminal_restored "$name" "$expected"
    [ "$(filled_cells)" -lt 100 ] && [ "$(colour_changes)" -lt 20 ] ||
        fail "$name: the page is left on the screen"
    tmux_ kill-session -t selk
    pass "$name: status $status, terminal as before"
}

# True when the pane shows a page again and it is not the one drawn for 160 x 50.
redrawn_small() {
    drawn && [ "$(tmux_ capture-pane -p -t selk)" != "$(cat "$work/large")" ]
}

if [ "$mode" = harness ]; then
    command=("$program" terminal)
else
    command=("$program" 9305)  # no display in the pane: the terminal must be chosen
fi
run_case "key" key 0 "${command[@]}"
run_case "resize, then a key" resize-then-key 0 "${command[@]}"
run_case "Ctrl-C" ctrl-c 130 "${command[@]}"
run_case "SIGTERM" SIGTERM 143 "${command[@]}"
run_case "SIGHUP" SIGHUP 129 "${command[@]}"
if [ "$mode" = harness ]; then
    # A signal before the page is shown: nothing is drawn, the terminal still comes back.
    run_case "SIGTERM right after open" none 143 "$program" terminal --raise-after-open=15
else
    run_case "forced terminal, key" key 0 "$program" --display=terminal 9305
fi
