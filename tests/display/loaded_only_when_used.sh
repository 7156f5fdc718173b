#!/bin/bash
# SDL2, chafa and the display modules are opened only when a window or the terminal is used:
# `selk --output=FILE` and `selk /?` never open them.
#
#   loaded_only_when_used.sh SELK SELK-FRAME-HARNESS
set -u
. "$(dirname "$0")/common.sh"

selk=$1 harness=$2
need strace
strace -f -qq -e trace=openat -o "$work/probe" true 2>/dev/null || skip "strace cannot trace here"

heavy='libSDL2|libchafa|libglib-2|libX11|selk-window\.so|selk-terminal\.so'

# Traces the files the command opens into $work/trace; sets status.
trace_opens() {
    # LeakSanitizer cannot run under ptrace; the sanitizer build still checks memory errors.
    env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=openat,open -o "$work/trace" "$@" \
        </dev/null >"$work/out" 2>"$work/err"
    status=$?
}

# The check itself must see a module being opened: the harness opens the terminal module
# (and fails to find a terminal, which does not matter here).
if [ -f "$(dirname "$harness")/modules/selk-terminal.so" ]; then
    trace_opens setsid --wait "$harness" terminal
    grep -Eq 'selk-terminal\.so' "$work/trace" && grep -Eq 'libchafa' "$work/trace" ||
        fail "the trace does not show the terminal module being opened"
    pass "the trace sees a module when one is used"
fi

trace_opens "$selk" --output="$work/page.png" 9305
[ "$status" = 0 ] || fail "selk --output=FILE 9305: status $status: $(cat "$work/err")"
[ -s "$work/page.png" ] || fail "selk --output=FILE 9305 wrote no file"
if grep -E "$heavy" "$work/trace"; then fail "selk --output opened a display library or module"; fi
pass "selk --output=FILE opens no display library or module"

trace_opens "$selk" '/?'
[ "$status" = 0 ] || fail "selk /?: status $status"
if grep -E "$heavy" "$work/trace"; then fail "selk /? opened a display library or module"; fi
pass "selk /? opens no display library or module"
