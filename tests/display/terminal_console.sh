#!/bin/bash
# The console's text while the terminal display draws on the terminal that is standard output:
# the display-mode sequences stay off that terminal, and a message printed while the display is
# up (the page's memory shortage) appears on the main screen after the terminal is put back.
#
#   terminal_console.sh SELK SELK-TEST-DRIVER
set -u
[ -n "${SELK_TEST_DEBUG:-}" ] && set -x
. "$(dirname "$0")/common.sh"

program=$(realpath "$1") test_driver=$(realpath "$2")
need tmux
[ -f "$(dirname "$program")/modules/selk-terminal.so" ] || skip "selk-terminal.so is not built"

pane_session=selk
. "$(dirname "$0")/tmux_pane.sh"

drawn() { [ "$(tmux_ capture-pane -p -t selk | tr -d ' \n' | wc -m)" -gt 400 ]; }

# 1. A page shown and ended with a key: everything the pane received, recorded from before the
#    program starts, holds none of the display-mode sequences.
start_pane 160 50 sh -c 'while [ ! -e "$0" ]; do sleep 0.05; done; exec "$@"' "$work/recording" \
    "$program" --display=terminal 9305 || fail "cannot start tmux"
tmux_ pipe-pane -o -t selk "cat >>'$work/received'"
touch "$work/recording"  # the program starts once the recording does
wait_until 30 drawn || fail "the page was not drawn"
tmux_ send-keys -t selk q
expect_terminal_restored "a page, then q" 0
# The switch to the alternate screen is the display's first output: the recording saw it all.
grep -qa $'\e\[?1049h' "$work/received" || fail "the recording began too late to see the program start"
for sequence in '\[>1h' '\[>3l' '\[>1l'; do
    grep -qa $'\e'"$sequence" "$work/received" && fail "ESC $sequence reached the terminal"
done
tmux_ kill-session -t selk
pass "the display-mode sequences stay off the terminal"

# 2. The page's memory shortage while the terminal display is up: status 1, and the message on
#    the main screen once the terminal is back.
start_pane 160 50 "$test_driver" --refuse-allocation=0 -- --display=terminal 9305 || fail "cannot start tmux"
expect_terminal_restored "memory refused" 1
tmux_ capture-pane -p -t selk | grep -q 'ﾒﾓﾘﾌｿｸ' ||
    fail "the shortage message is not on the main screen: $(tmux_ capture-pane -p -t selk | head -5)"
tmux_ kill-session -t selk
pass "the shortage message appears on the main screen after the terminal is put back"

# 3. With standard output not the terminal, the console's bytes go there exactly as before.
start_pane 160 50 sh -c 'exec "$0" --display=terminal 9305 >"$1"' "$program" "$work/stdout" || fail "cannot start tmux"
wait_until 30 drawn || fail "the page was not drawn with standard output in a file"
tmux_ send-keys -t selk q
expect_terminal_restored "standard output in a file" 0
[ "$(od -An -c "$work/stdout" | tr -d ' \n')" = '033[>1h033[>3l033[>1h033[>3l033[>1l' ] ||
    fail "standard output in a file holds $(od -An -c "$work/stdout")"
pass "with standard output in a file, its bytes are as before"
