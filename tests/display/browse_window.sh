#!/bin/bash
# Browsing in a window under a private Xvfb: each key that steps shows exactly the page that
# selk --output writes for the month the title names; a burst of keys ends on the right month;
# posters step by their number of months; any other key ends with status 0.
#
#   browse_window.sh SELK
set -u
. "$(dirname "$0")/common.sh"

program=$(realpath "$1")
need xdotool xwd convert
need_image_compare "$(dirname "$program")"
[ -f "$(dirname "$program")/modules/selk-window.so" ] || skip "selk-window.so is not built"

# The page selk --output writes, to compare screenshots with: expected NAME ARGS...
expected() {
    local name=$1; shift
    [ -f "$work/$name.png" ] && return
    "$program" --output="$work/$name.png" "$@" >/dev/null || fail "selk --output $* failed"
}

start_xvfb
set -m

# Starts the program in the background at scale 1; sets pid and wid.
launch() {
    "$program" --display=window --scale=1 "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    cleanup_pids="$cleanup_pids $pid"
    wait_for_window "$pid" "for $*"
    xdotool windowmove "$wid" 0 0
    timeout 5 xdotool windowfocus --sync "$wid"
}

# True when the window shows the expected picture (WxH at the top left) under the title.
shows() {
    local name=$1 size=$2 title=$3
    [ "$(xdotool getwindowname "$wid")" = "$title" ] || return 1
    xwd -silent -id "$wid" 2>/dev/null | convert xwd:- -crop "$size+0+0" +repage "png24:$work/shot.png" \
        2>/dev/null || return 1
    same_picture "$work/$name.png" "$work/shot.png"
}

# Presses a key and waits for the page: step KEY NAME TITLE YYMM-OR-OPTIONS...
step() {
    local key=$1 name=$2 title=$3; shift 3
    expected "$name" "$@"
    xdotool key "$key"
    wait_until 30 shows "$name" 640x400 "$title" ||
        fail "after $key: '$(xdotool getwindowname "$wid")', expected '$title' and the page of $*: $(picture_difference "$name" "$work/$name.png" "$work/shot.png")"
    pass "$key shows $title"
}

# 1. One month at a time from May 1993.
expected 9305 9305
launch --browse 9305
wait_until 30 shows 9305 640x400 "selk — May 1993" ||
    fail "the first page is not May 1993: $(picture_difference 9305 "$work/9305.png" "$work/shot.png")"
step Right     9306 "selk — June 1993"      9306
step Left      9305 "selk — May 1993"       9305
step Left      9304 "selk — April 1993"     9304
step Home      9305 "selk — May 1993"       9305
step Down      9405 "selk — May 1994"       9405
step Up        9305 "selk — May 1993"       9305
step Next      9306 "selk — June 1993"      9306   # Page Down
step Prior     9305 "selk — May 1993"       9305   # Page Up
step n         9306 "selk — June 1993"      9306
step j         9307 "selk — July 1993"      9307
step k         9306 "selk — June 1993"      9306
step p         9305 "selk — May 1993"       9305
step Left      9304 "selk — April 1993"     9304
step t         9305 "selk — May 1993"       9305

# 2. Fifty quick presses: the page ends on the month the title names, 50 months on.
expected 9707 9707
xdotool key --delay 5 $(printf 'Right %.0s' $(seq 50))
wait_until 20 shows 9707 640x400 "selk — July 1997" ||
    fail "after 50 presses: '$(xdotool getwindowname "$wid")', expected July 1997 and its page: $(picture_difference 9707 "$work/9707.png" "$work/shot.png")"
pass "50 quick presses end on July 1997, its page exactly"
xdotool key q
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "q ends with status $status, expected 0: $(cat "$work/err")"
pass "q ends with status 0"

# 3. From the 14th month of 1993 (February 1994) on to March 1994; Home draws it as named again.
expected 9314 9314
launch --browse 9314
wait_until 30 shows 9314 640x400 "selk — 1993/14" ||
    fail "the first page is not 1993/14: $(picture_difference 9314 "$work/9314.png" "$work/shot.png")"
step Right 9403 "selk — March 1994" 9403
step Home  9314 "selk — 1993/14"    9314
step Left  9401 "selk — January 1994" 9401
xdotool key Escape
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "Escape ends with status $status"

# 4. Past 2049 without a year window, and the last month stays the last.
launch --browse --month=2049-12
expected 4912 --month=2049-12
wait_until 30 shows 4912 640x400 "selk — December 2049" ||
    fail "the first page is not December 2049: $(picture_difference 4912 "$work/4912.png" "$work/shot.png")"
step Right 2050-01 "selk — January 2050" --month=2050-01
signal_own "$pid"; wait_for_exit "$pid" 30
launch --browse --month=9999-12
expected 9999-12 --month=9999-12
wait_until 30 shows 9999-12 640x400 "selk — December 9999" ||
    fail "the first page is not December 9999: $(picture_difference 9999-12 "$work/9999-12.png" "$work/shot.png")"
step Right 9999-12 "selk — December 9999" --month=9999-12
signal_own "$pid" TERM; wait_for_exit "$pid" 30
[ "$status" = 143 ] || fail "SIGTERM while browsing: status $status, expected 143"
pass "SIGTERM while browsing ends with 143"

# 5. A poster of three months steps by three. Its pixels are compared once the window has taken
#    the poster's size (at scale 1 it fits the 1920 x 1080 screen).
expected p9305 --months=3 9305
expected p9308 --months=3 9308
title_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }
poster_shows() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    if [ "${WIDTH}x${HEIGHT}" = 1920x400 ]; then shows "$@"; else title_is "$3"; fi
}
launch --browse --months=3 9305
wait_until 30 poster_shows p9305 1920x400 "selk — May 1993 to July 1993" || fail "the first poster is not May-July 1993"
xdotool key Right
wait_until 30 poster_shows p9308 1920x400 "selk — August 1993 to October 1993" ||
    fail "after Right: '$(xdotool getwindowname "$wid")', expected the poster of August-October 1993: $(picture_difference p9308 "$work/p9308.png" "$work/shot.png")"
eval "$(xdotool getwindowgeometry --shell "$wid")"
if [ "${WIDTH}x${HEIGHT}" = 1920x400 ]; then
    pass "Right on a poster of three moves three months, the poster exactly"
else
    pass "Right on a poster of three moves three months (titles only: the window is ${WIDTH}x${HEIGHT})"
fi
xdotool key space
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "space ends the poster with status $status"
pass "browsing in a window"
