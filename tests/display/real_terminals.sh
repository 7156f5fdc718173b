#!/bin/bash
# The terminal display in real terminal emulators: `selk --display=terminal --browse 9305` must
# show the page pixel for pixel (the --output PNG enlarged by a whole number, nothing resampled),
# also after a resize, step with Right and then ten quick Right presses to April 1994 (no key
# lost), and after a key give the terminal back: status 0, `stty -g` unchanged, the
# window exactly as before, the cursor shown and the main screen back where the terminal
# answers DECRQM. In tmux without passthrough: symbols with the heading as text, in the outer
# terminal's colours.
#
# Each case runs in its own Xvfb, several at a time. A case whose terminal is not installed is
# skipped (Debian 12: kitty konsole mlterm xterm foot weston tmux, and xvfb xdotool imagemagick
# python3-pil python3-numpy for the test itself). The pictures are compared by
# selk-image-compare: a difference names the first differing pixel and leaves the screenshot
# and a picture of the difference in the failure folder (display-failures/ in the build tree).
#
#   real_terminals.sh SELK [CASE...]     (exit 77: nothing could run)
#   SELK_TEST_KEEP=1 keeps the screenshots and logs (their folder is printed).
set -u
[ -n "${SELK_TEST_DEBUG:-}" ] && set -x
. "$(dirname "$0")/common.sh"

selk=$(realpath "$1"); shift
only=" $* "
[ -f "$(dirname "$selk")/modules/selk-terminal.so" ] || skip "selk-terminal.so is not built"
need Xvfb xdotool import identify tmux
need_image_compare "$(dirname "$selk")"
python=/usr/bin/python3
$python -c 'import PIL, numpy' 2>/dev/null || skip "python3-pil or python3-numpy is not installed"
parallel=${SELK_TEST_PARALLEL:-4}

# name | resize to WxH px, or - | how the page is checked | terminal command
#   pixels: the page found pixel for pixel; symbols: the page as text in tmux's pane
# In the command, @RUN@ is the wrapper to run, @TITLE@ the window's title, @SOCK@ and @CONF@ the
# tmux server and its configuration; "weston:" runs a Wayland terminal under weston.
kitty="env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no -o initial_window_width=1500 -o initial_window_height=1000 -o cursor_blink_interval=0"
cases=$(cat <<EOF
kitty-10x22|1000x700|pixels|$kitty -o font_size=12 --title @TITLE@ @RUN@
kitty-9x20|1100x760|pixels|$kitty -o font_size=11 --title @TITLE@ @RUN@
kitty-7x15|-|pixels|$kitty -o font_size=8 --title @TITLE@ @RUN@
konsole-8x18|1000x700|pixels|konsole --nofork -geometry 1500x1000+0+0 --hide-menubar --hide-tabbar -e @RUN@
foot-8x18|-|pixels|weston: foot -o font=monospace:size=9 -T @TITLE@ @RUN@
foot-7x16|-|pixels|weston: foot -T @TITLE@ @RUN@
mlterm-10x22|1400x900|pixels|mlterm -g 200x60+0+0 -T @TITLE@ -e @RUN@
mlterm-7x16|-|pixels|mlterm -w 12 -g 200x60+0+0 -T @TITLE@ -e @RUN@
xterm-vt340|-|pixels|xterm -ti vt340 -xrm XTerm*decTerminalID:vt340 -xrm XTerm*numColorRegisters:256 -xrm XTerm*maxGraphicSize:3000x3000 -geometry 200x70+0+0 -T @TITLE@ -e @RUN@
xterm-vt340-limit|-|pixels|xterm -ti vt340 -fa Monospace -fs 14 -geometry 200x60+0+0 -T @TITLE@ -e @RUN@
kitty-tmux|-|pixels|$kitty -o font_size=12 --title @TITLE@ tmux -L @SOCK@ -f @CONF@.on new-session @RUN@
mlterm-tmux|-|pixels|mlterm -g 200x60+0+0 -T @TITLE@ -e tmux -L @SOCK@ -f @CONF@.on new-session @RUN@
kitty-tmux-symbols|-|symbols|$kitty -o font_size=12 --title @TITLE@ tmux -L @SOCK@ -f @CONF@.off new-session @RUN@
mlterm-tmux-symbols|-|symbols|mlterm -g 200x60+0+0 -T @TITLE@ -e tmux -L @SOCK@ -f @CONF@.off new-session @RUN@
EOF
)

# Finds the page in a screenshot: the reference enlarged by each whole scale, black and white
# at half brightness, by cross-correlation; prints the differing fraction, scale, x and y (the
# pixels themselves are then compared by selk-image-compare).
cat >"$work/compare.py" <<'EOF'
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert('L')) >= 128
ref = np.asarray(Image.open(sys.argv[2]).convert('L')) >= 128
H, W = shot.shape; h, w = ref.shape
S = np.where(shot, 1.0, -1.0)
best = None
for s in range(1, 9):
    if h * s > H or w * s > W:
        break
    big = np.kron(ref, np.ones((s, s), dtype=bool))
    ph, pw = H + h * s, W + w * s
    corr = np.fft.irfft2(np.fft.rfft2(S, (ph, pw)) *
                         np.fft.rfft2(np.where(big, 1.0, -1.0)[::-1, ::-1], (ph, pw)), (ph, pw))
    valid = corr[h * s - 1:H, w * s - 1:W]
    y, x = np.unravel_index(np.argmax(valid), valid.shape)
    diff = float(np.mean(shot[y:y + h * s, x:x + w * s] != big))
    if best is None or diff < best[0]:
        best = (diff, s, int(x), int(y))
print("1.0 0 0 0" if best is None else "%.6f %d %d %d" % best)
EOF
# Asks the terminal whether the cursor is shown (?25) and the alternate screen on (?1049).
cat >"$work/decrqm.py" <<'EOF'
import os, select, termios, tty
fd = os.open('/dev/tty', os.O_RDWR)
old = termios.tcgetattr(fd); tty.setraw(fd)
try:
    for mode in (25, 1049):
        os.write(fd, b'\033[?%d$p' % mode)
        got = b''
        while not got.endswith(b'y'):
            if not select.select([fd], [], [], 1.0)[0]:
                break
            got += os.read(fd, 64)
        print(mode, got.decode('latin-1').replace('\033', 'ESC') or 'no-answer')
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, old)
EOF
# The wrapper inside the terminal: modes before and after, a line on the main screen, selk.
cat >"$work/run.sh" <<EOF
#!/bin/bash
d=\$1
stty -g >"\$d/stty.before"
printf 'selk terminal check: main screen\n'
touch "\$d/ready"
while [ ! -e "\$d/go" ]; do sleep 0.1; done
LANG=C.UTF-8 "$selk" --display=terminal --browse 9305 >/dev/null 2>"\$d/stderr"
echo \$? >"\$d/rc"
stty -g >"\$d/stty.after"
touch "\$d/exited"
while [ ! -e "\$d/query" ]; do sleep 0.1; done
[ -z "\${TMUX:-}" ] && $python "$work/decrqm.py" >"\$d/modes" 2>&1
touch "\$d/done"
exec sleep 100000
EOF
chmod +x "$work/run.sh"
printf 'set -g allow-passthrough on\nset -g status off\n' >"$work/tmux.conf.on"
printf 'set -g allow-passthrough off\nset -g status off\n' >"$work/tmux.conf.off"
"$selk" --output="$work/ref.png" 9305 >/dev/null || fail "selk --output failed"
"$selk" --output="$work/ref-9404.png" 9404 >/dev/null || fail "selk --output failed"

# A screenshot that no longer changes (two alike, half a second apart); with a third argument,
# one that also differs from that earlier screenshot (the page has come).
steady_shot() {
    local window=$1 file=$2 earlier=${3:-} i
    timeout 20 import -window "$window" "$file.a.png" 2>/dev/null
    for i in $(seq 20); do
        if [ -n "$earlier" ] && cmp -s <(convert "$file.a.png" rgb:- 2>/dev/null) <(convert "$earlier" rgb:- 2>/dev/null); then
            sleep 0.5
            timeout 20 import -window "$window" "$file.a.png" 2>/dev/null
            continue
        fi
        sleep 0.5
        timeout 20 import -window "$window" "$file.b.png" 2>/dev/null
        if cmp -s <(convert "$file.a.png" rgb:- 2>/dev/null) <(convert "$file.b.png" rgb:- 2>/dev/null); then
            mv "$file.b.png" "$file"; rm -f "$file.a.png"; return 0
        fi
        mv "$file.b.png" "$file.a.png"
    done
    mv "$file.a.png" "$file"
}
# The page must be in the screenshot pixel for pixel, every colour exact: page_found SHOT WHAT
# NAME [REFERENCE]; NAME names the pictures a difference leaves behind.
page_found() {
    local diff scale x y reference=${4:-$work/ref.png} verdict
    read -r diff scale x y < <($python "$work/compare.py" "$1" "$reference")
    if [ "${scale:-0}" = 0 ]; then
        echo "  $2: the page is not in the screenshot"
        return 1
    fi
    verdict=$("$image_compare" "$reference" "$1" --scale="$scale" --at="$x,$y" --name="$3" \
        --failures="$failure_dir" 2>&1)
    local status=$?
    echo "  $2: scale $scale at +$x+$y; $verdict"
    [ "$status" = 0 ]
}
# Takes steady screenshots of the window until the page is found in one or the seconds run out; a
# slow or loaded terminal may still be drawing. Prints the last look; its status is that look's:
# page_comes SECONDS SHOT EARLIER WHAT NAME [REFERENCE] (EARLIER: the screenshot it must differ
# from; the rest as for page_found).
page_comes() {
    local deadline=$((SECONDS + $1)) shot=$2 earlier=$3 status; shift 3
    while :; do
        steady_shot "$window" "$shot" "$earlier"
        page_found "$shot" "$@" >"$shot.found"
        status=$?
        [ "$status" = 0 ] || [ "$SECONDS" -ge "$deadline" ] && break
        sleep 1
    done
    cat "$shot.found"
    return "$status"
}
# The page in tmux's pane as symbols: the heading and a day number as text, colours that are
# more than the eight basic ones.
symbols_found() {
    local pane
    pane=$(tmux -L "$1" capture-pane -p -e -t 0 2>/dev/null)
    printf '%s\n' "$pane" >"$2"
    grep -q "${3:-1993}年" "$2" && grep -q "${4:-5}月" "$2" || { echo "  the heading is not in the pane as text"; return 1; }
    grep -q '31' "$2" || { echo "  the day numbers are not in the pane as text"; return 1; }
    grep -qE $'\e\\[[0-9;]*(38;2;|38;5;)' "$2" || { echo "  only the basic colours"; return 1; }
    echo "  the page in symbols, the heading as text, rich colours"
}

# The window after selk is as before it: identical, except that with symbols faint traces of
# the terminal's own antialiased kanji (mlterm draws them past their cells and does not repaint
# those pixels) are let be. The outermost two pixels are the emulator's margin, no cell's: mlterm
# leaves there the tops of tall glyphs drawn in the first row. window_restored BEFORE AFTER
# CHECK NAME; prints why not.
window_restored() {
    local size after_size width height
    size=$(identify -format '%w %h' "$1" 2>&1) after_size=$(identify -format '%w %h' "$2" 2>&1)
    if [ "$size" != "$after_size" ]; then
        echo "the window was $size pixels, is $after_size"
        return 1
    fi
    read -r width height <<<"$size"
    "$image_compare" "$1" "$2" --crop="2,2,$((width - 4)),$((height - 4))" \
        --tolerance="$([ "$3" = symbols ] && echo 8 || echo 0)" --name="$4" --failures="$failure_dir" 2>&1
}

wait_for() {
    local i
    for i in $(seq $(($2 * 10))); do [ -e "$1" ] && return 0; sleep 0.1; done
    return 1
}

# Puts the pointer in the window's bottom right corner, and the X input focus on the window.
# Under weston the focus is never moved: weston drops its keyboard focus on an X FocusOut and
# does not always take it back; with the focus following the pointer, its window has the keys.
point_at_window() {
    xdotool mousemove $((X + WIDTH - 2)) $((Y + HEIGHT - 2))
    [ "$weston" = yes ] || xdotool windowfocus "$window" 2>/dev/null
}

# Runs one case in its own X server; its log ends in PASS or FAIL, and a failed case leaves its
# screenshots and logs in the failure folder.
run_case() {
    local name=$1 resize=$2 check=$3 command=$4
    local d=$work/$name ok=yes xpid wpid="" tpid window
    # A run again starts from nothing: an old "go" or "exited" would start or end it early.
    rm -rf "$d"; mkdir -p "$d"
    local sock=selkreal$$$name
    command=${command//@RUN@/$work/run.sh $d}; command=${command//@TITLE@/selk-check-$name}
    command=${command//@CONF@/$work/tmux.conf}; command=${command//@SOCK@/$sock}
    local weston=no
    if [[ $command == weston:* ]]; then weston=yes; command=${command#weston: }; fi
    local argv
    read -r -a argv <<<"$command"

    Xvfb -displayfd 5 -screen 0 2000x1400x24 -nolisten tcp 5>"$d/display" >"$d/xvfb.log" 2>&1 &
    xpid=$!
    wait_for "$d/display" 10 && wait_until 30 test -s "$d/display"
    export DISPLAY=":$(head -n 1 "$d/display")"
    export XDG_RUNTIME_DIR=$d/xdg; mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    if [ $weston = yes ]; then
        weston --backend=x11-backend.so --use-pixman --width=1700 --height=1150 --socket=selk-$name \
            --idle-time=0 --shell=kiosk-shell.so >"$d/weston.log" 2>&1 &
        wpid=$!
        wait_for "$XDG_RUNTIME_DIR/selk-$name" 15
        env -u DISPLAY WAYLAND_DISPLAY=selk-$name "${argv[@]}" >"$d/terminal.log" 2>&1 &
        tpid=$!
    else
        "${argv[@]}" >"$d/terminal.log" 2>&1 &
        tpid=$!
    fi
    if ! wait_for "$d/ready" 40; then
        echo "  the terminal did not start ($(tail -n 3 "$d/terminal.log"))"; ok=no
    else
        window=
        for _ in $(seq 50); do
            if [ $weston = yes ]; then
                window=$(xdotool search --onlyvisible --class '^weston' 2>/dev/null | tail -1)
            else
                window=$(xdotool search --onlyvisible --pid "$tpid" 2>/dev/null | tail -1)
                [ -n "$window" ] || window=$(xdotool search --onlyvisible --name "^selk-check-$name\$" 2>/dev/null | tail -1)
            fi
            [ -n "$window" ] && break
            sleep 0.2
        done
        if [ -z "$window" ]; then
            echo "  no window found"; ok=no
        else
            local X Y WIDTH HEIGHT SCREEN
            eval "$(xdotool getwindowgeometry --shell "$window")"
            point_at_window
            sleep 1
            steady_shot "$window" "$d/before.png"
            touch "$d/go"
            sleep 1
            if [ "$check" = pixels ]; then
                page_comes 30 "$d/page.png" "$d/before.png" page "$name-page" || ok=no
            else
                steady_shot "$window" "$d/page.png" "$d/before.png"
                symbols_found "$sock" "$d/pane.txt" || ok=no
            fi
            if [ "$resize" != - ]; then
                xdotool windowsize "$window" "${resize%x*}" "${resize#*x}"
                page_comes 30 "$d/resized.png" "$d/page.png" "after a resize to $resize px" "$name-resized" || ok=no
                xdotool windowsize "$window" "$WIDTH" "$HEIGHT"
                sleep 1
            fi
            eval "$(xdotool getwindowgeometry --shell "$window")"
            point_at_window
            # Browsing: one Right (once its page has come, the keys reach selk), then ten quick
            # ones typed while pages are drawn; none may be lost: April 1994, eleven months on.
            xdotool key Right
            if ! steady_shot "$window" "$d/step.png" "$d/page.png"; then
                echo "  Right did not step"; ok=no
            else
                xdotool key --delay 30 Right Right Right Right Right Right Right Right Right Right
                sleep 1
                if [ "$check" = pixels ]; then
                    page_comes 30 "$d/burst.png" "$d/step.png" "after ten quick Right presses" "$name-burst" \
                        "$work/ref-9404.png" || ok=no
                else
                    for _ in $(seq 30); do symbols_found "$sock" "$d/burst.txt" 1994 4 >/dev/null && break; sleep 1; done
                    symbols_found "$sock" "$d/burst.txt" 1994 4 >/dev/null && echo "  after ten quick Right presses: April 1994" ||
                        { echo "  after ten quick Right presses the pane does not show April 1994"; ok=no; }
                fi
            fi
            xdotool key space
            if ! wait_for "$d/exited" 30; then
                echo "  a key did not end selk"; ok=no
            else
                local rc
                rc=$(cat "$d/rc")
                echo "  status $rc$([ -s "$d/stderr" ] && echo ", stderr: $(head -c 200 "$d/stderr")")"
                [ "$rc" = 0 ] || ok=no
                cmp -s "$d/stty.before" "$d/stty.after" || { echo "  stty -g changed"; ok=no; }
                sleep 0.5
                steady_shot "$window" "$d/after.png"
                local restored
                restored=$(window_restored "$d/before.png" "$d/after.png" "$check" "$name-restored") ||
                    { echo "  the window after the key is not as before selk: $restored"; ok=no; }
                touch "$d/query"; wait_for "$d/done" 5
                if [ -s "$d/modes" ]; then
                    grep -q '^25 ESC\[?25;2\$y' "$d/modes" && { echo "  the cursor is left hidden"; ok=no; }
                    grep -q '^1049 ESC\[?1049;1\$y' "$d/modes" && { echo "  the alternate screen is left on"; ok=no; }
                fi
            fi
        fi
    fi
    signal_own "$tpid"; wait "$tpid" 2>/dev/null
    [[ $command == *tmux* ]] && tmux -L "$sock" kill-server 2>/dev/null
    [ -n "$wpid" ] && { signal_own "$wpid"; wait "$wpid" 2>/dev/null; }
    signal_own "$xpid"; wait "$xpid" 2>/dev/null
    if [ $ok = yes ]; then
        echo "PASS $name"
    else
        mkdir -p "$failure_dir/$name" && cp -r "$d"/. "$failure_dir/$name"
        echo "  screenshots and logs: $failure_dir/$name"
        echo "FAIL $name"
    fi
}

running=0 names=()
while IFS='|' read -r name resize check command; do
    [ -n "$name" ] || continue
    [ "$only" = "  " ] || [[ $only == *" $name "* ]] || continue
    read -r -a words <<<"$command"
    program=${words[0]}; [ "$program" = weston: ] && program=${words[1]}; [ "$program" = env ] && program=${words[2]}
    if ! command -v "$program" >/dev/null 2>&1 || { [[ $command == weston:* ]] && ! command -v weston >/dev/null; }; then
        echo "SKIP $name: $program is not installed"
        continue
    fi
    names+=("$name")
    run_case "$name" "$resize" "$check" "$command" >"$work/$name.log" 2>&1 &
    cleanup_pids="$cleanup_pids $!"
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done <<<"$cases"
wait

[ ${#names[@]} -gt 0 ] || skip "none of the terminals is installed"
passed=0 failed=0
for name in "${names[@]}"; do
    echo "== $name"; cat "$work/$name.log"
    if tail -n 1 "$work/$name.log" | grep -q '^PASS'; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
if [ -n "${SELK_TEST_KEEP:-}" ]; then
    keep=$(mktemp -d "${TMPDIR:-/tmp}/selk-real-terminals.XXXXXX"); cp -r "$work"/. "$keep"; echo "files in $keep"
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
