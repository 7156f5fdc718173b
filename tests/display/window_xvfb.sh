#!/bin/bash
# The window display under a private Xvfb: the window shows the screen pixel for pixel at a
# whole-number scale, keeps it when resized, and a key, the close button or SIGTERM end it (a
# click or the wheel does not); a --scale too large for the desktop is brought down to the
# largest that fits, with a note; the window manager reads its title and class as they are.
#
#   window_xvfb.sh harness SELK-FRAME-HARNESS X11-CLOSE-WINDOW
#   window_xvfb.sh selk SELK X11-CLOSE-WINDOW
set -u
. "$(dirname "$0")/common.sh"

mode=$1 program=$(realpath "$2") closer=$3
need xdotool xwd convert identify
need_image_compare "$(dirname "$program")"
[ -f "$(dirname "$program")/modules/selk-window.so" ] || skip "selk-window.so is not built"
[ -x "$closer" ] || skip "x11-close-window is not built"

# The command for the screen at the default scale and at scale N, and the expected picture.
if [ "$mode" = harness ]; then
    default_command=("$program" window)
    scale_1_command=("$program" window --scale=1)
    "$program" --write-ppm="$work/screen.ppm" || fail "the harness cannot write its frame"
    convert "$work/screen.ppm" "png24:$work/screen.png"
else
    # No --display: a graphical session is there, so the window must be chosen.
    default_command=("$program" 9305)
    scale_1_command=("$program" --scale=1 9305)
    "$program" --output="$work/screen.png" 9305 || fail "selk --output=FILE 9305 failed"
fi
[ "$(identify -format '%wx%h' "$work/screen.png")" = 640x400 ] || fail "the screen is not 640x400"
for scale in 1 2; do
    convert "$work/screen.png" -sample "$((scale * 100))%" "png24:$work/screen-x$scale.png"
done

start_xvfb
set -m  # background programs keep SIGINT (a script without job control would ignore it)

# Starts the program in the background; sets pid and wid (its visible window).
launch() {
    "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    cleanup_pids="$cleanup_pids $pid"
    wait_for_window "$pid" "for $*"
}

# True when the window's picture, cropped to geometry (WxH+X+Y), equals the expected file.
shows() {
    local expected=$1 geometry=$2
    xwd -silent -id "$wid" 2>/dev/null | convert xwd:- -crop "$geometry" +repage \
        "png24:$work/shot.png" 2>/dev/null || return 1
    same_picture "$expected" "$work/shot.png"
}

# The window's size as WxH.
window_size() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "${WIDTH}x${HEIGHT}"
}

# True when the window's picture is black at the given pixel.
black_at() {
    [ "$(xwd -silent -id "$wid" | convert xwd:- -crop "1x1+$1+$2" +repage -format '%[hex:u.p{0,0}]' info:)" = 000000 ]
}

# 1. Default scale: the largest that fits 1920 x 1080 is 2. Resizing keeps scale 2, centred on
#    black. A key ends the wait with status 0.
launch "${default_command[@]}"
[ "$(window_size)" = 1280x800 ] || fail "default window is $(window_size), expected 1280x800"
wait_until 30 shows "$work/screen-x2.png" 1280x800+0+0 ||
    fail "the window does not show the screen at scale 2: $(picture_difference scale-2 "$work/screen-x2.png" "$work/shot.png")"
pass "window at scale 2 equals the screen"
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1800 1000  # all of it on the 1920 x 1080 screen
wait_until 30 shows "$work/screen-x2.png" 1280x800+260+100 ||
    fail "after a resize the screen is not centred at scale 2: $(picture_difference resized "$work/screen-x2.png" "$work/shot.png")"
black_at 10 10 && black_at 1790 990 || fail "the border around the screen is not black"
pass "resized window keeps scale 2, centred on black"
# Not browsing, the pointer is no key: clicks on each third and wheel turns end nothing.
xdotool mousemove --window "$wid" 300 400 click 1 mousemove --window "$wid" 900 400 click 1 \
    mousemove --window "$wid" 1500 400 click 1 click 3 click 4 click 5
sleep 0.5
process_ended "$pid" && fail "a click or a wheel turn ended the page: status $(wait "$pid"; echo $?)"
pass "clicks and wheel turns do not end the page"
xdotool windowfocus --sync "$wid"
xdotool key space  # through XTEST, like a keyboard
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "after a key the status is $status, expected 0: $(cat "$work/err")"
pass "a key ends with status 0"

# 2. --scale=1, then the close button.
launch "${scale_1_command[@]}"
[ "$(window_size)" = 640x400 ] || fail "window at --scale=1 is $(window_size)"
wait_until 30 shows "$work/screen-x1.png" 640x400+0+0 ||
    fail "the window does not show the screen at scale 1: $(picture_difference scale-1 "$work/screen-x1.png" "$work/shot.png")"
"$closer" "$wid" || fail "cannot send WM_DELETE_WINDOW"
wait_for_exit "$pid" 30
[ "$status" = 0 ] || fail "after closing the window the status is $status, expected 0: $(cat "$work/err")"
pass "scale 1 equals the screen; closing the window ends with status 0"

# 2b. A scale that does not fit the 1920 x 1080 desktop: the largest that fits, and a note.
for asked in 3 32; do
    launch "${scale_1_command[@]/--scale=1/--scale=$asked}"
    [ "$(window_size)" = 1280x800 ] || fail "window at --scale=$asked is $(window_size), expected 1280x800"
    wait_until 30 shows "$work/screen-x2.png" 1280x800+0+0 ||
        fail "--scale=$asked does not show the screen at scale 2: $(picture_difference "scale-$asked" "$work/screen-x2.png" "$work/shot.png")"
    grep -q -- "--scale=$asked does not fit the desktop (1920 x 1080): scale 2" "$work/err" ||
        fail "no note for --scale=$asked: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "--scale=$asked: more than the note on stderr: $(cat "$work/err")"
    signal_own "$pid"; wait_for_exit "$pid" 30
done
pass "--scale=3 and --scale=32 on 1920 x 1080: scale 2 and a one-line note"

# 3. Signals end the program as interrupted, and the window goes away with it.
for signal in TERM INT HUP; do
    launch "${scale_1_command[@]}"
    wait_until 30 shows "$work/screen-x1.png" 640x400+0+0 ||
        fail "no picture before SIG$signal: $(picture_difference "before-$signal" "$work/screen-x1.png" "$work/shot.png")"
    signal_own "$pid" "$signal"
    wait_for_exit "$pid" 30
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "after SIG$signal the status is $status, expected $expected"
    pass "SIG$signal ends with status $expected"
done

# 3b. What a window manager and a task bar read: the title in UTF-8 where the locale's text is
#     UTF-8 and in ASCII where it is not, and the class of the program's desktop entry.
if [ "$mode" = selk ]; then
    for case in "C.UTF-8|selk — May 1993" "C|selk - May 1993"; do
        locale=${case%%|*} title=${case#*|}
        launch env LC_ALL="$locale" "$program" 9305
        expected=$(printf '_NET_WM_NAME(UTF8_STRING) = "%s"\nWM_CLASS(STRING) = "selk", "selk"' "$title")
        names=$(xprop -id "$wid" _NET_WM_NAME WM_CLASS)
        [ "$names" = "$expected" ] || fail "LC_ALL=$locale: the window's names are '$names', expected '$expected'"
        signal_own "$pid"; wait_for_exit "$pid" 30
        pass "LC_ALL=$locale: title '$title' as UTF-8, class selk"
    done
fi

# 4. Without a display the window cannot open: a message and status 2.
if [ "$mode" = harness ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" window >"$work/out" 2>"$work/err"
else
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" --display=window 9305 </dev/null >"$work/out" 2>"$work/err"
fi
status=$?
[ "$status" = 2 ] || fail "with no display the status is $status, expected 2"
[ -s "$work/err" ] || fail "with no display there is no message"
pass "no display: status 2, message: $(head -n 1 "$work/err")"
