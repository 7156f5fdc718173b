#!/bin/bash
# Ctrl-C and SIGTERM at random moments of a terminal run: `selk --display=terminal 9305` in a
# detached tmux pane of fixed size gets the signal 0-300 ms after it starts, whatever it is doing
# then (starting, entering the alternate screen, drawing, waiting for the key). Every time the
# program must end as interrupted (130 / 143) and leave the terminal as it was: the same stty
# modes, the main screen back, the cursor visible.
#
#   terminal_signals.sh SELK [ROUNDS]      (exit 77 = skipped: no tmux or no terminal module)
set -u

program=$(realpath "$1")
rounds=${2:-20}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
[ -f "$(dirname "$program")/modules/selk-terminal.so" ] || skip "selk-terminal.so is not built"

work=$(mktemp -d "${TMPDIR:-/tmp}/selk-signals.XXXXXX")
socket="selk-signals-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

# The pane: modes before, the program (its pid written first), its status, modes after.
cat >"$work/pane.sh" <<'PANE'
cd "$1"; shift
trap ':' INT TERM       # the pane's shell outlives the signal meant for the program
stty -g >before
sh -c 'echo $$ >pid; exec "$@"' program "$@"
echo $? >status.new; mv status.new status
stty -g >after
exec sleep 600
PANE

# Polls every 10 ms until the command succeeds; fails after the seconds given.
wait_until() {
    local tries=$(($1 * 100)); shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.01
    done
}
pane_flag() { tmux_ display-message -p -t signals "#{$1}"; }

# A session that stays, so that the server does not exit between the rounds' sessions.
tmux_ new-session -d -s keep -x 80 -y 24 sleep 600 || fail "cannot start tmux"

for round in $(seq 1 "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then signal=INT expected=130; else signal=TERM expected=143; fi
    delay_ms=$((RANDOM % 301))
    rm -f "$work/pid" "$work/status" "$work/before" "$work/after"
    tmux_ new-session -d -s signals -x 120 -y 40 \
        env -u DISPLAY -u WAYLAND_DISPLAY sh "$work/pane.sh" "$work" "$program" --display=terminal 9305 ||
        fail "round $round: cannot start tmux"
    wait_until 10 test -s "$work/pid" || fail "round $round: the program did not start"
    sleep "$(printf '0.%03d' "$delay_ms")"
    if [ "$signal" = INT ]; then
        tmux_ send-keys -t signals C-c
    else
        kill -TERM "$(cat "$work/pid")" 2>/dev/null
    fi
    what="round $round: SIG$signal after $delay_ms ms"
    wait_until 10 test -s "$work/status" || fail "$what: the program did not end"
    status=$(cat "$work/status")
    [ "$status" = "$expected" ] || fail "$what: status $status, expected $expected"
    wait_until 5 test -s "$work/after" || fail "$what: the pane did not go on"
    cmp -s "$work/before" "$work/after" ||
        fail "$what: terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"
    [ "$(pane_flag alternate_on)" = 0 ] || fail "$what: left on the alternate screen"
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "$what: the cursor is left hidden"
    tmux_ kill-session -t signals
    echo "ok: $what: status $status, terminal as before"
done
