#!/bin/bash
# The window display on Wayland: weston (kiosk shell, pixman, nested in a private Xvfb through
# its x11 back end) shows the page pixel for pixel, the browsing keys step, a key ends it,
# SIGTERM ends it as interrupted, a --scale that does not fit the desktop is brought down with a
# note, and weston going away ends it with status 2 and a message. weston's headless back end
# (no seat: no key could reach the window) is refused with a message, never a crash.
#
#   window_weston.sh SELK
set -u
. "$(dirname "$0")/common.sh"

program=$(realpath "$1")
need weston xdotool xwd convert timeout
need_image_compare "$(dirname "$program")"
[ -f "$(dirname "$program")/modules/selk-window.so" ] || skip "selk-window.so is not built"
weston_modules=$(dirname "$(dpkg -L libweston-10-0 2>/dev/null | grep -m 1 '/x11-backend.so$')" 2>/dev/null)
[ -n "$weston_modules" ] || weston_modules=/usr/lib/x86_64-linux-gnu/libweston-10
for backend in x11-backend.so headless-backend.so; do
    [ -f "$weston_modules/$backend" ] || skip "weston's $backend is not installed"
done

# The page selk --output writes, to compare screenshots with (at scale 2).
expected() {
    local name=$1; shift
    [ -f "$work/$name.png" ] && return
    "$program" --output="$work/$name.png" "$@" >/dev/null || fail "selk --output $* failed"
}

# In the sanitizer build: libdecor and the GL driver SDL loads on Wayland keep allocations for
# the life of the process, and the driver is unloaded before the leak check can name it, so no
# suppression can match; memory errors are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
weston_socket=selk-test-$$

# Starts weston in the Xvfb: one 1920 x 1080 output, its one window filling it. The X input focus
# is never moved afterwards: weston drops its keyboard focus on every X FocusOut, and a FocusIn
# that follows does not always give it back, so a key sent after a focus change can reach no one.
# With the X focus following the pointer and the pointer always inside weston's window, weston
# sees no focus change at all.
start_weston() {
    rm -f "$XDG_RUNTIME_DIR/$weston_socket"
    weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --socket="$weston_socket" \
        --idle-time=0 --shell=kiosk-shell.so >"$work/weston.log" 2>&1 &
    weston_pid=$!
    cleanup_pids="$cleanup_pids $weston_pid"
    wait_until 30 test -S "$XDG_RUNTIME_DIR/$weston_socket" || fail "weston did not start: $(tail -n 5 "$work/weston.log")"
    weston_window=
    wait_until 30 find_weston_window || fail "weston's window did not appear"
}
find_weston_window() {
    weston_window=$(xdotool search --onlyvisible --class '^weston' 2>/dev/null | tail -n 1)
    [ -n "$weston_window" ]
}

# Puts the pointer weston draws in the output's far corner, away from the page and from the black
# that shows looks at. weston's X back end moves its pointer by the difference between two X
# motion events and takes the X position as it is only when the pointer enters its window, which
# it never leaves here; an enter seen before the output was ready leaves weston's pointer off by a
# fixed amount. A swing across the whole output to the corners is clamped there whatever that
# amount is.
park_pointer() { xdotool mousemove 0 0 mousemove 1919 1079; }

# selk runs with WAYLAND_DEBUG=client: the events weston sends it are in its stderr, which says
# where weston's pointer is and whether selk has the keyboard. messages is the rest of stderr.
wayland_events() { grep -E "^\[ *[0-9.]+\] +$1" "$work/err"; }
messages() { grep -vE '^\[ *[0-9.]+\] ' "$work/err"; }
# True when weston last told selk that the pointer is at the output's far corner.
pointer_parked() {
    wayland_events 'wl_pointer@[0-9]+\.(enter|motion)\(' | tail -n 1 | grep -q '1919\.00000000, 1079\.00000000)$'
}
# True when selk has weston's keyboard focus: the last keyboard enter is not followed by a leave.
has_keyboard() { wayland_events 'wl_keyboard@[0-9]+\.(enter|leave)\(' | tail -n 1 | grep -q '\.enter('; }

# Presses a key once selk has the keyboard; through XTEST, like a keyboard, to the X window under
# the pointer: weston's.
press() {
    within 30 has_keyboard || fail "selk never got weston's keyboard focus before $1: $(wayland_events 'wl_keyboard' | tail -n 3)"
    xdotool key "$1"
}

# Starts selk on weston's socket only (no DISPLAY); sets pid.
launch() {
    env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" WAYLAND_DEBUG=client "$program" "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    cleanup_pids="$cleanup_pids $pid"
}

# Runs the command until it succeeds, for at most the seconds given (each try takes a while here).
within() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# True when weston's output shows the expected picture at scale 2, centred (kiosk: the window
# fills the 1920 x 1080 output, so the page is at 320,140), on black, with weston's pointer
# parked. Otherwise not_shown says what the last look saw.
shows() {
    why_not=pointer
    pointer_parked || { park_pointer; return 1; }
    why_not="no screenshot of weston's output"
    xwd -silent -id "$weston_window" 2>/dev/null | convert xwd:- "png24:$work/output.png" 2>/dev/null || return 1
    convert "$work/output.png" -crop 1280x800+320+140 +repage "png24:$work/shot.png" || return 1
    why_not=page
    same_picture "$work/$1.png" "$work/shot.png" --scale=2 || return 1
    why_not=beside
    [ "$(convert "$work/output.png" -crop 300x120+10+10 +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ]
}

# What the last look of shows NAME saw, with the pictures it leaves in the failure directory.
not_shown() {
    case $why_not in
    page) picture_difference "$1" "$work/$1.png" "$work/shot.png" --scale=2 ;;
    beside)
        mkdir -p "$failure_dir" && cp "$work/output.png" "$failure_dir/$1-OUTPUT.png"
        echo "the page is shown, but the output beside it is not black: $failure_dir/$1-OUTPUT.png" ;;
    pointer) echo "weston's pointer is not in the corner: $(wayland_events 'wl_pointer@[0-9]+\.(enter|motion)\(' | tail -n 1)" ;;
    *) echo "$why_not" ;;
    esac
}

# Presses a key in weston's window and waits for the page: step KEY NAME SELK-ARGS...
step() {
    local key=$1 name=$2; shift 2
    expected "$name" "$@"
    press "$key"
    within 30 shows "$name" || fail "after $key the page of $* is not shown: $(not_shown "$name")"
    pass "$key shows the page of $*"
}

start_xvfb
set -m  # background programs keep SIGINT
start_weston

# 1. No --display, only WAYLAND_DISPLAY: a window, the page exactly at scale 2. A key ends it.
expected 9305 9305
launch 9305
within 30 shows 9305 ||
    fail "the page is not shown on weston: $(not_shown 9305); $(messages)"
pass "the window on weston equals the PNG at scale 2, on black"
press space
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "after a key the status is $status, expected 0: $(messages)"
pass "a key ends with status 0"

# 2. Browsing keys.
launch --browse 9305
within 30 shows 9305 ||
    fail "the first page of --browse is not May 1993: $(not_shown 9305); $(messages)"
step Right 9306 9306
step Left 9305 9305
step Down 9405 9405
step Home 9305 9305
step n 9306 9306
press q
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "q ends with status $status, expected 0: $(messages)"
pass "q ends browsing with status 0"

# 3. --scale=3 would make a 1920 x 1200 window on the 1920 x 1080 output: scale 2 and a note.
launch --scale=3 9305
within 30 shows 9305 ||
    fail "--scale=3 does not show the page at scale 2: $(not_shown 9305); $(messages)"
messages | grep -q -- '--scale=3 does not fit the desktop (1920 x 1080): scale 2' ||
    fail "no note for --scale=3: $(messages)"
signal_own "$pid" TERM
wait_for_exit "$pid" 30
[ "$status" = 143 ] || fail "after SIGTERM the status is $status, expected 143"
pass "--scale=3: scale 2 and a note; SIGTERM ends with 143"

# 4. weston goes away while the page is shown.
launch 9305
within 30 shows 9305 || fail "no page before weston is killed"
signal_own "$weston_pid"
wait_for_exit "$pid" 30
[ "$status" = 2 ] || fail "after weston went away the status is $status, expected 2: $(messages)"
grep -q "the window's display went away" "$work/err" || fail "no message for the lost display: $(messages)"
pass "weston gone: status 2, $(grep -m 1 'went away' "$work/err")"
wait "$weston_pid" 2>/dev/null

# 5. weston's headless back end has no seat: refused with the reason, no crash.
rm -f "$XDG_RUNTIME_DIR/$weston_socket"
weston --backend=headless-backend.so --socket="$weston_socket" --idle-time=0 >"$work/headless.log" 2>&1 &
cleanup_pids="$cleanup_pids $!"
wait_until 30 test -S "$XDG_RUNTIME_DIR/$weston_socket" || fail "headless weston did not start"
env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" timeout 20 "$program" --display=window 9305 \
    </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 2 ] || fail "headless weston: status $status, expected 2: $(messages)"
grep -q "cannot open a window on WAYLAND_DISPLAY '$weston_socket': the compositor has no seat" "$work/err" ||
    fail "headless weston: no reason given: $(messages)"
pass "headless weston: status 2, $(grep -m 1 'no seat' "$work/err")"
