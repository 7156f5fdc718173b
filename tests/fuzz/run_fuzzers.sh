#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for a bounded time, all at once, starting from its seed corpus under corpus/<target>/.
# Exits non-zero when a target finds a crash, a sanitizer report or a broken check; the input
# that did it is kept under <build dir>/fuzz/artifacts/<target>/.
#
# Usage: tests/fuzz/run_fuzzers.sh [seconds per target, default 60] [build dir, default build-fuzz]
set -eu

seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${2:-$source_dir/build-fuzz}
targets="command_line write_text put_image format_text png_encoder pixel_protocols"

command -v clang++ >/dev/null 2>&1 || { echo "run_fuzzers: clang++ is missing (apt-get install clang)" >&2; exit 1; }

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSELK_BUILD_FUZZERS=ON -DSELK_BUILD_TESTS=OFF -DSELK_BUILD_BENCHMARKS=OFF -DSELK_SANITIZE=OFF >/dev/null
cmake --build "$build_dir" --target selk_fuzzers -j "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

for target in $targets; do
    # A scratch corpus, so that the seeds in the tree stay small; the seeds are read from there.
    mkdir -p "$work/$target" "$build_dir/fuzz/artifacts/$target"
    "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$build_dir/fuzz/artifacts/$target/" \
        "$work/$target" "$source_dir/tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1 &
    echo $! >"$work/$target.pid"
done

failed=0
for target in $targets; do
    if wait "$(cat "$work/$target.pid")"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
        echo "fuzz_$target: ok, ${runs:-?} inputs in ${seconds} s"
    else
        failed=1
        echo "fuzz_$target: FAILED; its log:"
        tail -n 60 "$work/$target.log"
    fi
done
exit $failed
