#!/usr/bin/env bash
# Sets everything up and builds the web page (scripts/web.sh), then runs every test in the normal
# and in the sanitizer build, compares every month of the web page with native, builds the Debian
# packages and installs them in fresh Debian 12 chroots, proves in a scratch copy of the tree that
# the tests catch a fault in the Moon texture, the digit glyphs and the series, and runs each
# fuzzer for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
scripts/web.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The real terminal emulators under Xvfb run after the rest, on an idle machine; a run that a
# slow emulator start spoiled is tried again, up to three runs in all.
for dir in build build-sanitize; do
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE real-terminals
  ctest --test-dir "$dir" --output-on-failure -L real-terminals --repeat until-pass:3
done
# Every month of both hemispheres, the web page against its code built natively (minutes).
/usr/bin/python3 tests/web/every_month.py build/tests/web/selk-web-page-hashes build-web
# The packages: built with the tests that need no display, lintian clean, then installed, used
# and removed in minbase chroots (skipped, 77, where debootstrap cannot run).
scripts/package.sh
tests/package/chroot_install.sh || [ $? -eq 77 ]
tests/golden/mutation_check.sh "$(nproc)"
tests/fuzz/run_fuzzers.sh 60
