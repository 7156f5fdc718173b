#!/usr/bin/env bash
# Sets everything up, then runs every test in the normal and in the sanitizer build, proves in a
# scratch copy of the tree that the tests catch a fault in the Moon texture, the digit glyphs and
# the series, and runs each fuzzer for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build --output-on-failure -j "$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
tests/golden/mutation_check.sh "$(nproc)"
tests/fuzz/run_fuzzers.sh 60
