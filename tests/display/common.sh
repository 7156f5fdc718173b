# Shared by the display tests: skipping, waiting, and a private Xvfb. Sourced, not run.
# A test that lacks a tool or a module exits with status 77, which CTest counts as skipped.

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Skips unless every named command is installed.
need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

work=$(mktemp -d "${TMPDIR:-/tmp}/selk-display-test.XXXXXX")
# Each test has its own runtime directory (Wayland sockets), its own tmux servers (their sockets
# under $work) and, through start_xvfb, its own X server; it never sees the caller's desktop or
# tmux. So tests run side by side with each other and with anything else on the machine.
export XDG_RUNTIME_DIR=$work/xdg TMUX_TMPDIR=$work
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY TMUX TMUX_PANE
# Titles and texts are read in UTF-8 whatever the caller's locale; a case about another locale
# names its own.
export LC_ALL=C.UTF-8
cleanup_pids=""
xvfb_pid=""

# Sends SIGNAL (TERM unless named) to PID only while it is still a child of this shell. Bash reaps
# a child as soon as it ends, and from then on its number may belong to any process on the
# machine: with pid_max at 32768 a busy test run goes round in minutes, and a stale kill ends
# another test's X server or browser.
signal_own() {
    local pid=$1 signal=${2:-TERM} stat parent
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    read -r _ parent _ <<<"${stat##*) }"
    [ "$parent" = "$BASHPID" ] || return 0
    kill -s "$signal" "$pid" 2>/dev/null
}

cleanup() {
    for pid in $cleanup_pids; do signal_own "$pid"; done
    if [ -n "$xvfb_pid" ]; then signal_own "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; fi
    if [ -n "${tmux_socket:-}" ]; then tmux -L "$tmux_socket" kill-server 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Runs the command every 10 ms until it succeeds or the seconds run out; returns its last status.
wait_until() {
    local seconds=$1; shift
    local tries=$((seconds * 100))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.01
    done
}

# True when the process has ended.
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits for a background child to end (at most the seconds given) and sets status to its exit
# status; kills it and sets status to "timeout" when it does not end.
wait_for_exit() {
    local pid=$1 seconds=$2
    if wait_until "$seconds" process_ended "$pid"; then
        wait "$pid"; status=$?
    else
        signal_own "$pid" KILL; wait "$pid" 2>/dev/null; status=timeout
    fi
}

# Waits up to SECONDS (default 10) for a visible window of process PID, which writes its errors
# to $work/err, and sets wid to it. Otherwise fails with WHAT and what was seen instead: the
# process ended (its status and errors), or it runs without a window (xdotool's complaint, the X
# server's log). One xdotool waits (--sync), so the X server is not asked again and again.
wait_for_window() {
    local pid=$1 what=$2 seconds=${3:-10}
    wid=$(timeout "$seconds" xdotool search --sync --onlyvisible --pid "$pid" 2>"$work/xdotool.err" | head -n 1)
    [ -n "$wid" ] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        fail "$what: no window appeared; the program ended with status $?: $(cat "$work/err")"
    fi
    fail "$what: no window appeared in $seconds s: $(cat "$work/err");" \
        "xdotool: $(cat "$work/xdotool.err"); X server: $(tail -n 5 "$work/xvfb.log" 2>/dev/null)"
}

# Starts Xvfb on a free display number, 1920 x 1080 at 24 bits (or the WxHxD given), and
# exports DISPLAY.
start_xvfb() {
    need Xvfb
    rm -f "$work/xvfb.display"  # a second server must not be found by the first one's number
    Xvfb -displayfd 9 -screen 0 "${1:-1920x1080x24}" -nolisten tcp 9>"$work/xvfb.display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until 30 test -s "$work/xvfb.display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(head -n 1 "$work/xvfb.display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
}

# The tests' image comparer (selk-image-compare, built with the tests: SELK_IMAGE_COMPARE, or
# beside the program) and the folder where a failed comparison leaves NAME-ACTUAL.png and
# NAME-DIFF.png (SELK_TEST_FAILURES: the build tree's display-failures/TEST under ctest).
failure_dir=${SELK_TEST_FAILURES:-${TMPDIR:-/tmp}/selk-display-failures/$(basename "$0" .sh)}
image_compare=${SELK_IMAGE_COMPARE:-}
# Skips unless the comparer is there (the build directory given, when SELK_IMAGE_COMPARE is
# not set); clears what an earlier run left.
need_image_compare() {
    [ -n "$image_compare" ] || image_compare=$1/selk-image-compare
    [ -x "$image_compare" ] || skip "selk-image-compare is not built"
    rm -f "$failure_dir"/*-ACTUAL.png "$failure_dir"/*-DIFF.png 2>/dev/null
}
# True when ACTUAL equals EXPECTED: same_picture EXPECTED ACTUAL [COMPARER OPTIONS...]
same_picture() { "$image_compare" "$@" >/dev/null 2>&1; }
# How ACTUAL differs from EXPECTED, naming the first differing pixel and the pictures left in
# failure_dir: picture_difference NAME EXPECTED ACTUAL [COMPARER OPTIONS...]
picture_difference() {
    local name=$1; shift
    "$image_compare" "$@" --name="$name" --failures="$failure_dir" 2>&1
}
