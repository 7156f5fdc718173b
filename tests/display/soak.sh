#!/bin/bash
# Soak of the display tests: in each build given, every test labelled display runs ROUNDS times
# (ctest -L display, JOBS at a time) while a second copy of the display suite runs over and over
# beside it and half of the cores are kept busy by plain CPU loops. Prints, for each build, every
# test's passes out of its rounds (and the second copy's, which count too), keeps each round's
# ctest log in the log folder (a failed test's output, and its screenshots under the build's
# display-failures/), and exits 1 when any run of any test did not pass (a skip included).
#
#   tests/display/soak.sh [ROUNDS [BUILD-DIRECTORY...]]
#       default: 6 rounds, build and build-sanitize; SELK_JOBS=N runs N tests at a time
#       (default 6); SELK_SOAK_LOGS=DIR keeps the logs there (default a new folder in /tmp)
set -u
cd "$(dirname "$0")/../.." || exit 2
rounds=${1:-6}
shift
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build build-sanitize)
jobs=${SELK_JOBS:-6}
logs=${SELK_SOAK_LOGS:-$(mktemp -d "${TMPDIR:-/tmp}/selk-soak.XXXXXX")}
mkdir -p "$logs"

busy_pids=() copy_pid=""
stop() {
    [ -n "$copy_pid" ] && kill "$copy_pid" 2>/dev/null && wait "$copy_pid" 2>/dev/null
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap stop EXIT
for _ in $(seq $(($(nproc) / 2))); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
done

# The results in a ctest log as "TEST RESULT" lines (Passed, Failed, Timeout, Skipped, ...).
results() { sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) [. ]*\**\([A-Za-z]*\).*/\1 \2/p' "$@"; }

echo "soak: $rounds rounds of the display tests in ${builds[*]}, $jobs at a time, beside a second"
echo "      copy of the display suite, $(($(nproc) / 2)) of $(nproc) cores busy; logs in $logs"
failed=0
for build in "${builds[@]}"; do
    [ -f "$build/CTestTestfile.cmake" ] || { echo "soak: $build is not a build directory"; exit 2; }
    # The second copy: its own ctest tree over the same tests, so the two runs keep apart logs.
    copy=$logs/$build-copy
    mkdir -p "$copy"
    echo "subdirs(\"$(realpath "$build")\")" >"$copy/CTestTestfile.cmake"
    (
        n=0
        while :; do
            n=$((n + 1))
            ctest --test-dir "$copy" -L display -j "$jobs" --output-on-failure >"$logs/$build-copy-$n.log" 2>&1
        done
    ) &
    copy_pid=$!
    for round in $(seq "$rounds"); do
        ctest --test-dir "$build" -L display -j "$jobs" --output-on-failure >"$logs/$build-$round.log" 2>&1
        echo "  $build round $round: $(results "$logs/$build-$round.log" | grep -vc ' Passed$') not passed" \
            "of $(results "$logs/$build-$round.log" | wc -l)"
    done
    kill "$copy_pid" 2>/dev/null; wait "$copy_pid" 2>/dev/null; copy_pid=""
    # A copy's run cut short by the end of the rounds is left out.
    last_copy=$(find "$logs" -maxdepth 1 -name "$build-copy-*.log" | sed 's/.*-copy-\([0-9]*\)\.log$/\1/' | sort -n | tail -n 1)
    [ -n "$last_copy" ] && rm -f "$logs/$build-copy-$last_copy.log"

    echo "$build: each display test's runs that passed (these rounds; the second copy's)"
    for test in $(results "$logs/$build-"[0-9]*.log | cut -d' ' -f1 | sort -u); do
        passed=$(results "$logs/$build-"[0-9]*.log | grep -c "^$test Passed$")
        runs=$(results "$logs/$build-"[0-9]*.log | grep -c "^$test ")
        copy_passed=$(results "$logs/$build-copy-"*.log 2>/dev/null | grep -c "^$test Passed$")
        copy_runs=$(results "$logs/$build-copy-"*.log 2>/dev/null | grep -c "^$test ")
        printf '  %-36s %2d/%-2d   %2d/%-2d\n' "$test" "$passed" "$runs" "$copy_passed" "$copy_runs"
        [ "$passed" = "$runs" ] && [ "$runs" = "$rounds" ] && [ "$copy_passed" = "$copy_runs" ] || failed=1
    done
    for log in "$logs/$build-"*.log; do
        results "$log" | grep -v ' Passed$' | sed "s|^|  not passed in ${log#"$logs"/}: |"
    done
done
if [ "$failed" = 0 ]; then echo "soak: no failure"; else echo "soak: FAILED (logs in $logs)"; fi
exit "$failed"
