# A program run in a detached tmux pane, and the check that it left the terminal as it was.
# Sourced after common.sh, not run. The pane's session is named by $pane_session.

tmux_socket="selk-test-$$"
tmux_() { tmux -L "$tmux_socket" -f /dev/null "$@"; }
pane_flag() { tmux_ display-message -p -t "$pane_session" "#{$1}"; }

# What runs in the pane: the terminal's modes before and after, a line on the main screen that
# must come back, and the program's status. The program's pid is written before it starts. The
# pane's title is SELK-PANE-TITLE before the program.
cat >"$work/pane.sh" <<'PANE'
cd "$1"; shift
trap ':' INT TERM       # the pane's shell outlives a signal meant for the program
printf '\033]2;SELK-PANE-TITLE\033\\'
stty -g >before
echo SELK-MAIN-SCREEN
sh -c 'echo $$ >pid; exec "$@"' program "$@"
echo $? >status.new; mv status.new status
stty -g >after
exec sleep 600
PANE

# Starts the command in a fresh pane of the given size: start_pane COLUMNS ROWS COMMAND...
# A session that stays keeps the tmux server up between the panes' sessions, so a new session
# never meets a server that is still going away.
start_pane() {
    local columns=$1 rows=$2; shift 2
    rm -f "$work/pid" "$work/status" "$work/before" "$work/after"
    tmux_ has-session -t =keeper 2>/dev/null || tmux_ new-session -d -s keeper -x 20 -y 5 sleep 100000 ||
        return 1
    tmux_ new-session -d -s "$pane_session" -x "$columns" -y "$rows" \
        env -u DISPLAY -u WAYLAND_DISPLAY sh "$work/pane.sh" "$work" "$@"
}

# Fails unless the program ends with the status expected and leaves the terminal as it was: the
# same stty modes, the main screen back, the cursor visible, the pane's title. Sets status.
expect_terminal_restored() {
    local name=$1 expected=$2
    wait_until 30 test -s "$work/status" || fail "$name: the program did not end"
    status=$(cat "$work/status")
    [ "$status" = "$expected" ] || fail "$name: status $status, expected $expected"
    wait_until 30 test -s "$work/after" || fail "$name: the pane did not go on"
    cmp -s "$work/before" "$work/after" ||
        fail "$name: terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"
    [ "$(pane_flag alternate_on)" = 0 ] || fail "$name: left on the alternate screen"
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "$name: the cursor is still hidden"
    tmux_ capture-pane -p -t "$pane_session" | grep -q SELK-MAIN-SCREEN || fail "$name: the main screen is lost"
    [ "$(pane_flag pane_title)" = SELK-PANE-TITLE ] ||
        fail "$name: the title is '$(pane_flag pane_title)', not the one it had before"
}
