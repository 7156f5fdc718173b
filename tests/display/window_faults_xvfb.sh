#!/bin/bash
# The window display when things go wrong, under a private Xvfb: every signal whose default
# action ends the program is caught while the window is shown and ends it as that signal would
# (128 + N) after the window is closed; the X server going away ends it with status 2 and a
# message (never Xlib's exit status 1); SDL's invisible video drivers and an unreachable or
# refusing DISPLAY are refused at once, with the reason.
#
#   window_faults_xvfb.sh harness SELK-WINDOW-PAGES
#   window_faults_xvfb.sh selk SELK
set -u
. "$(dirname "$0")/common.sh"

mode=$1 program=$(realpath "$2")
need xdotool timeout setsid
[ -f "$(dirname "$program")/modules/selk-window.so" ] || skip "selk-window.so is not built"
if [ "$mode" = harness ]; then
    command=("$program" window)
else
    command=("$program" --display=window 9305)
fi

# Starts the program in the background; sets pid and waits for its window.
launch() {
    "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    cleanup_pids="$cleanup_pids $pid"
    wait_for_window "$pid" "for $*"
}

# Runs the command where it cannot wait on a terminal; sets status, keeps stderr.
run_detached() {
    timeout 20 setsid --wait "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
}

expect_refusal() {
    local name=$1 text=$2
    [ "$status" = 2 ] || fail "$name: status $status, expected 2 ($(cat "$work/err"))"
    grep -q -- "$text" "$work/err" || fail "$name: the message lacks \"$text\": $(cat "$work/err")"
    pass "$name: $(grep -m 1 -- "$text" "$work/err")"
}

start_xvfb
set -m       # background programs keep SIGINT and SIGQUIT
ulimit -c 0  # SIGQUIT, SIGXCPU, ... would leave core files

# 1. Signals that end the program by default, beyond SIGINT, SIGTERM and SIGHUP.
for signal in QUIT USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF IO PWR RTMIN RTMIN+3 RTMAX; do
    launch "${command[@]}"
    signal_own "$pid" "$signal"
    wait_for_exit "$pid" 30
    number=$(kill -l "$signal")
    [ "$status" = $((128 + number)) ] || fail "after SIG$signal the status is $status, expected $((128 + number))"
    if [ "$mode" = harness ]; then
        grep -q "^closed on signal $number\$" "$work/out" ||
            fail "SIG$signal ended the program without the window being closed first"
    fi
done 2>/dev/null
pass "QUIT USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF IO PWR and real-time signals: closed, then 128+N"

# 2. SDL drivers that show nothing are no window.
for driver in dummy offscreen; do
    run_detached env SDL_VIDEODRIVER=$driver "${command[@]}"
    expect_refusal "SDL_VIDEODRIVER=$driver" "SDL_VIDEODRIVER=$driver shows no window"
done
if [ "$mode" = selk ]; then
    run_detached env SDL_VIDEODRIVER=dummy "$program" 9305
    expect_refusal "no --display, SDL_VIDEODRIVER=dummy, no terminal" "no display"
fi

# 3. A DISPLAY nobody serves: the message names it and says why. The number is held by a lock
#    file of this script's own, as an X server holds its number, so no X server started meanwhile
#    (another test's, -displayfd) can take it.
number=100
until [ ! -e "/tmp/.X11-unix/X$number" ] && (set -C; printf '%10d\n' $$ >"/tmp/.X$number-lock") 2>/dev/null; do
    number=$((number + 1))
done
held_lock=/tmp/.X$number-lock
trap 'rm -f "$held_lock"; cleanup' EXIT
run_detached env DISPLAY=":$number" "${command[@]}"
expect_refusal "DISPLAY=:$number with no server" "cannot open a window on DISPLAY ':$number': no X server"
# A host that cannot be found (the .invalid domain never resolves) is said to be one, not taken
# for a server that refused.
run_detached env DISPLAY=nohost.invalid:0 "${command[@]}"
expect_refusal "DISPLAY=nohost.invalid:0" "cannot open a window on DISPLAY 'nohost.invalid:0': no such host 'nohost.invalid'"

# A server that wants a cookie the program does not have (on a number of its own choosing: the
# server takes every cookie in its file, whatever display the entry names).
if command -v xauth >/dev/null 2>&1; then
    xauth -f "$work/cookie" add ":0" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
    Xvfb -displayfd 9 -auth "$work/cookie" -screen 0 640x480x24 -nolisten tcp 9>"$work/xvfb-auth.display" \
        >"$work/xvfb-auth.log" 2>&1 &
    cleanup_pids="$cleanup_pids $!"
    wait_until 30 test -s "$work/xvfb-auth.display" || fail "the Xvfb with a cookie did not start: $(cat "$work/xvfb-auth.log")"
    number=$(head -n 1 "$work/xvfb-auth.display")
    run_detached env DISPLAY=":$number" XAUTHORITY="$work/no-cookie" "${command[@]}"
    expect_refusal "DISPLAY=:$number without its cookie" "cannot open a window on DISPLAY ':$number': the X server refused"
fi

# 4. The X server goes away while the window is shown.
launch "${command[@]}"
signal_own "$xvfb_pid"
wait_for_exit "$pid" 30
[ "$status" = 2 ] || fail "after the X server went away the status is $status, expected 2: $(cat "$work/err")"
grep -q "the window's display went away" "$work/err" || fail "no message for the lost display: $(cat "$work/err")"
pass "X server gone: status 2, $(grep -m 1 'went away' "$work/err")"
