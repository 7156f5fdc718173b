#!/bin/bash
# signal_own, which every display test uses to stop what it started, signals a process only while
# it is this shell's child: a number that bash has already reaped may be another test's now.
. "$(dirname "$0")/common.sh"

alive() { [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }

# A child of this shell is signalled.
sleep 60 &
child=$!
signal_own "$child"
wait "$child"
[ $? = 143 ] || fail "a live child was not ended by signal_own"
pass "a live child is signalled"

# A process that is not this shell's child (as a reaped child's number is once another process has
# it) is left alone. Its parent is a short-lived subshell, so it is the child of init or a reaper.
stranger=$( (sleep 60 >/dev/null 2>&1 & echo $!) )
wait_until 5 alive "$stranger" || fail "the stranger did not start"
signal_own "$stranger"
sleep 0.2
alive "$stranger" || fail "signal_own ended a process this shell did not start"
kill "$stranger"
pass "a process this shell did not start is not signalled"

# A child from a subshell is that subshell's: signal_own there ends it.
( sleep 60 & inner=$!; signal_own "$inner"; wait "$inner"; exit $? )
[ $? = 143 ] || fail "a subshell's own child was not ended by signal_own in that subshell"
pass "a subshell's child is signalled from that subshell"

# A number no process has: nothing happens, and no error.
signal_own 2147483647 || true
pass "a number without a process is ignored"
