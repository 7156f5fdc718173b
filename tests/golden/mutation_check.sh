#!/usr/bin/env bash
# Proves that the tests catch faults in what the page is drawn from. In a scratch copy of the source
# tree it makes one fault at a time, rebuilds, runs ctest and requires it to fail, and names the
# tests that caught each fault:
#   - one bit of the Moon texture flipped,
#   - one row of a digit glyph changed as the page reads it from the font ROM,
#   - one row of a digit changed in the font ROM generator, so the ROM itself carries it,
#   - one series coefficient changed in its last printed digit,
#   - the largest term of the full Moon's instant changed in its third digit.
# The copy is built once; each fault recompiles only the file or two it touches.
#
#   tests/golden/mutation_check.sh [JOBS]     (JOBS: parallel build and test jobs, default 8)
#
# Exit status 0 when every fault is caught; 1 when one is not; 2 when the copy does not build, its
# tests fail without a fault, or a fault no longer applies to the source (then update it here).
# When the tests fail without a fault, their log (with each failed test's output) is kept and
# its place printed; everything else of the copy is removed.
# shellcheck disable=SC2016  # the faults are Perl substitutions, single-quoted on purpose
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-8}
started=$SECONDS

scratch=$(mktemp -d "${TMPDIR:-/tmp}/selk-mutation.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/source
build=$scratch/build
log=$scratch/log
mkdir -p "$copy"

# The files git knows or would add, as they are in the work tree now.
if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "mutation check: $source_dir is not a git checkout; the copy takes the files git knows" >&2
  exit 2
fi
(cd "$source_dir" &&
  git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    if [[ -e $file ]]; then printf '%s\0' "$file"; fi
  done | xargs -0 cp --parents -t "$copy")

echo "mutation check: building a copy of the source in $scratch"
if ! { cmake -S "$copy" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELK_BUILD_TESTS=ON \
         -DSELK_BUILD_BENCHMARKS=OFF && cmake --build "$build" -j "$jobs"; } >"$log" 2>&1; then
  tail -30 "$log"
  echo "mutation check: the unchanged copy does not build" >&2
  exit 2
fi

indent() { while IFS= read -r line; do printf '%s%s\n' "$1" "$line"; done; }

# Runs ctest in the copy; prints the names of the failed tests, one a line. The window and
# terminal tests compare the screen with the PNG of the same build, so they cannot see these
# faults; they are left out (they are the slow ones, and timing-bound under load).
failed_tests() {
  ctest --test-dir "$build" -j "$jobs" --timeout 300 --output-on-failure -E '^(display|hostile\.terminal)' \
    >"$log" 2>&1 || true
  # Only the list of failures: ctest lists disabled and skipped tests the same way before it.
  sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log"
}

baseline=$(failed_tests)
if [[ -n $baseline ]]; then
  kept=$(mktemp -d "${TMPDIR:-/tmp}/selk-mutation-baseline.XXXXXX")
  cp "$log" "$kept/ctest.log"
  cp "$build/Testing/Temporary/LastTest.log" "$kept/LastTest.log" 2>/dev/null || true
  echo "mutation check: the tests fail without any fault:" >&2
  indent "    " <<<"$baseline" >&2
  echo "mutation check: their log is kept in $kept (ctest.log; LastTest.log has every test's output)" >&2
  exit 2
fi

uncaught=0
# mutate DESCRIPTION FILE PERL-SUBSTITUTION: makes the fault, rebuilds, tests, puts the file back.
mutate() {
  local what=$1 file=$copy/$2 substitution=$3
  cp "$file" "$scratch/original"
  perl -0pi -e "$substitution" "$file"
  if cmp -s "$file" "$scratch/original"; then
    echo "mutation check: '$what' no longer applies to $2; update $0" >&2
    exit 2
  fi
  echo "--- $what ($2)"
  diff "$scratch/original" "$file" | sed -n 's/^[<>]/   &/p' || true
  if ! cmake --build "$build" -j "$jobs" >"$log" 2>&1; then
    tail -30 "$log"
    echo "mutation check: the copy with '$what' does not build; update $0" >&2
    exit 2
  fi
  local caught
  caught=$(failed_tests)
  if [[ -n $caught ]]; then
    echo "    caught by $(wc -l <<<"$caught") test(s):"
    indent "      " <<<"$caught"
  else
    echo "    NOT CAUGHT: every test passes with this fault"
    uncaught=$((uncaught + 1))
  fi
  # A plain copy gives the file a new time, so the next build compiles it again.
  cp "$scratch/original" "$file"
}

# Row 28 of the texture, byte 5: its last bit is column 47, inside the disc and lit at full Moon.
mutate "one bit of the Moon texture" src/picture/moon_texture.cpp \
  's{(/\*\s*28\s*\*/\s*row\("[0-9A-F]{11})([0-9A-F])}{$1 . sprintf("%X", hex($2) ^ 1)}e'

# Pattern byte 8 is glyph row 6, after the two size bytes: one pixel of every 3 on the page.
mutate "one row of the digit 3 as the page reads it" src/picture/digit_glyphs.cpp \
  's{(read_font_pattern\((.*?),\s*(\w+)\);)}{$1 . "\n        if (((" . $2 . ") & 0xFF) == 0x33) " . $3 . "[8] = static_cast<uint8_t>(" . $3 . "[8] ^ 0x10);"}e'

# Row 8 of the half-width 7 in the generated ROM, which the tests that read the ROM share.
mutate "one row of the digit 7 in the font ROM generator" tools/font_rom_gen.cpp \
  's{((?:const )?int half_count = read_half_width\(.*?, (\w+)\);)}{my $row = $2 . "[0x37 * data::half_width_bytes + 8]"; $1 . "\n    " . $row . " = static_cast<uint8_t>(" . $row . " ^ 0x08);"}e'

# The amplitude of the Moon's equation of centre, 6.2888 degrees.
mutate "the Moon's equation of centre 6.2888 made 6.2889" src/ephemeris/series.cpp \
  's{(\{\s*)6\.2888,}{${1}6.2889,}'

# The largest term of the full Moon's instant, -0.40614 day * sin M', by 86 s at most.
mutate "the full Moon's -0.40614 sin M' made -0.40714" src/ephemeris/phase_times.cpp \
  's/\{ -40614,/{ -40714,/'

echo "mutation check: $((SECONDS - started)) s"
if ((uncaught > 0)); then
  echo "mutation check: $uncaught fault(s) not caught" >&2
  exit 1
fi
echo "mutation check: every fault was caught"
