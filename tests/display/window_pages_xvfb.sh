#!/bin/bash
# Browsing in the window under a private Xvfb: each page replaces the last in place (title,
# picture, the window's size and place kept), keys, the wheel and clicks give the right codes,
# quick presses are none of them lost, a frame of another size gets its own scale and minimum,
# a poster larger than the desktop is shown halved, and SIGCONT redraws what was painted over.
#
#   window_pages_xvfb.sh SELK-WINDOW-PAGES X11-PAINT-WINDOW
set -u
. "$(dirname "$0")/common.sh"

harness=$(realpath "$1") painter=$2
need xdotool xwd xprop convert
need_image_compare "$(dirname "$harness")"
[ -f "$(dirname "$harness")/modules/selk-window.so" ] || skip "selk-window.so is not built"
[ -x "$painter" ] || skip "x11-paint-window is not built"

# Writes the expected picture of page P at size WxH (halved when asked) enlarged by SCALE.
expected() {
    local file=$1 page=$2 size=$3 scale=$4 halved=${5:-}
    "$harness" --write-ppm="$work/expected.ppm" --page="$page" --size="$size" $halved ||
        fail "the harness cannot write page $page"
    convert "$work/expected.ppm" -sample "$((scale * 100))%" "png24:$file"
}

# Starts the harness in the background with the options given; sets pid and wid.
launch() {
    "$harness" window "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    cleanup_pids="$cleanup_pids $pid"
    wait_for_window "$pid" "for $*"
    xdotool windowfocus --sync "$wid"
}

# True when the whole window equals the expected file.
shows() {
    xwd -silent -id "$wid" 2>/dev/null | convert xwd:- "png24:$work/shot.png" 2>/dev/null || return 1
    same_picture "$1" "$work/shot.png"
}

title_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }

# Waits until the title names page P (with " (halved)" when asked) and the picture is the file.
expect_page() {
    local page=$1 picture=$2 suffix=${3:-}
    local title="selk-window-pages page $page$suffix"
    wait_until 30 title_is "$title" || fail "the title is '$(xdotool getwindowname "$wid")', expected '$title'"
    wait_until 30 shows "$picture" ||
        fail "page $page: the picture is not the page: $(picture_difference "page-$page$suffix" "$picture" "$work/shot.png")"
}

# The window's place and size as X,Y WxH.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$X,$Y ${WIDTH}x$HEIGHT"
}

minimum_size() { xprop -id "$wid" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p'; }

# The key codes the harness printed, from line N on, space-separated.
keys_from() { sed -n "$1,\$s/^key //p" "$work/out" | tr '\n' ' ' | sed 's/ $//'; }
key_count() { grep -c '^key ' "$work/out"; }
has_keys() { [ "$(key_count)" -ge "$1" ]; }

quit() {
    xdotool key q
    wait_for_exit "$pid" 30
    [ "$status" = 0 ] || fail "after q the status is $status, expected 0: $(cat "$work/err")"
}

start_xvfb
for page in 0 1 2 51; do expected "$work/page$page-x2.png" "$page" 640x400 2; done
expected "$work/poster1-x1.png" 1 1920x800 1

# 1. Pages of one size: each replaces the last, the window stays where and as large as it was.
launch
expect_page 0 "$work/page0-x2.png"
first=$(geometry)
[ "$first" = "320,140 1280x800" ] || fail "the first page's window is $first, expected 1280x800 centred"
xdotool key Right
expect_page 1 "$work/page1-x2.png"
[ "$(geometry)" = "$first" ] || fail "the window moved or changed size for the next page: $(geometry)"
pass "the next page replaces the picture and the title in place"

# Keys: the codes of display.h; a modifier pressed alone is no key.
before=$(($(key_count) + 1))
xdotool key shift ctrl alt super Up Down Prior Next Home End n shift+n j t Escape Return KP_Enter
wait_until 30 has_keys $((before + 12)) || fail "not every key arrived: $(keys_from "$before")"
sleep 0.2
expected_keys="258 259 260 261 262 263 110 110 106 116 27 13 13"
[ "$(keys_from "$before")" = "$expected_keys" ] ||
    fail "the key codes are '$(keys_from "$before")', expected '$expected_keys'"
title_is "selk-window-pages page 1" || fail "another key changed the page"
pass "keys give their codes, Shift/Ctrl/Alt/Super alone give none"

# The wheel and clicks on the left, middle and right thirds of the picture.
before=$(($(key_count) + 1))
xdotool click 5 click 4 click 7 click 6
xdotool mousemove --window "$wid" 100 400 click 1 mousemove --window "$wid" 1200 400 click 1
xdotool mousemove --window "$wid" 640 400 click 1 click 3 key x  # the middle and the right button: nothing
wait_until 30 has_keys $((before + 6)) || fail "not every wheel turn or click arrived: $(keys_from "$before")"
sleep 0.2
expected_keys="256 257 256 257 257 256 120"
[ "$(keys_from "$before")" = "$expected_keys" ] ||
    fail "wheel and clicks gave '$(keys_from "$before")', expected '$expected_keys'"
expect_page 1 "$work/page1-x2.png"
pass "wheel down/right and a right-third click go on, up/left and a left-third click go back, the middle third does nothing"

# Fifty quick presses (100 a second, faster than anyone types) end exactly fifty pages on.
xdotool key --delay 10 $(printf 'Right %.0s' $(seq 50))
expect_page 51 "$work/page51-x2.png"
sleep 0.3
title_is "selk-window-pages page 51" || fail "the pages went on past 51: $(xdotool getwindowname "$wid")"
[ "$(geometry)" = "$first" ] || fail "after fifty pages the window is $(geometry), expected $first"
pass "fifty quick Right presses end exactly fifty pages on"

# SIGCONT after SIGSTOP redraws a picture that was painted over meanwhile.
signal_own "$pid" STOP
"$painter" "$wid" || fail "cannot paint over the window"
shows "$work/page51-x2.png" && fail "painting over the window changed nothing"
signal_own "$pid" CONT
wait_until 30 shows "$work/page51-x2.png" ||
    fail "after SIGCONT the picture is not redrawn: $(picture_difference after-sigcont "$work/page51-x2.png" "$work/shot.png")"
pass "SIGCONT redraws the page"
quit

# 2. Frames of other sizes: each gets its own scale and minimum size, the window its own size.
launch --sizes=640x400,1920x800
expect_page 0 "$work/page0-x2.png"
xdotool key Right
expect_page 1 "$work/poster1-x1.png"
# Centred at 320,140 for the page; moved left just enough for the poster to stay on the desktop.
[ "$(geometry)" = "0,140 1920x800" ] || fail "the poster's window is $(geometry), expected 1920x800 at 0,140"
[ "$(minimum_size)" = 1920x800 ] || fail "the poster's minimum size is $(minimum_size), expected 1920x800"
xdotool key Left
expect_page 0 "$work/page0-x2.png"
[ "$(geometry | cut -d' ' -f2)" = 1280x800 ] || fail "back on the page the window is $(geometry)"
[ "$(minimum_size)" = 640x400 ] || fail "back on the page the minimum size is $(minimum_size)"
pass "a 1920x800 poster at scale 1, back to the page at scale 2, minimum sizes following"
quit

# 3. A desktop too small for the poster: halved, said in the title.
signal_own "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
start_xvfb 1280x1024x24
expected "$work/tall0-half.png" 0 1920x1600 1 --halved
expected "$work/wide1-half.png" 1 1920x800 1 --halved
launch --sizes=1920x1600,1920x800
expect_page 0 "$work/tall0-half.png" " (halved)"
[ "$(geometry | cut -d' ' -f2)" = 960x800 ] || fail "the halved poster's window is $(geometry)"
[ "$(minimum_size)" = 960x800 ] || fail "the halved poster's minimum size is $(minimum_size)"
xdotool key Right
expect_page 1 "$work/wide1-half.png" " (halved)"
[ "$(geometry | cut -d' ' -f2)" = 960x400 ] || fail "the halved wide poster's window is $(geometry)"
pass "1920x1600 and 1920x800 on a 1280x1024 desktop: halved, ' (halved)' in the title"
quit
