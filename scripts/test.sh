#!/usr/bin/env bash
# Sets everything up (scripts/setup.sh test: the normal and the sanitizer build), then runs the
# stages below, side by side where one does not need another: the web page built
# (scripts/web.sh), every test in the normal and in the sanitizer build (the display tests and
# the real terminal emulators among them, each in its own X server), every month of the web page
# compared with native, the Debian packages built and installed in fresh Debian 12 chroots and
# built twice more from two clones to show they are reproducible, the proof in a scratch copy of
# the tree that the tests catch a fault in the Moon texture, the digit glyphs and the series, and
# each fuzzer for a minute. Every stage runs to its end whatever the
# others do; each one's log is kept in build/test-stages/NAME.log, a failed one's end is printed,
# and the stages' times and results are printed at the end. Exit status 0 only when every stage
# passed.
#
#   scripts/test.sh            SELK_JOBS=N: use N cores (default: every core)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${SELK_JOBS:-$(nproc)}
half=$(((jobs + 1) / 2))
started=$SECONDS

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The stages that follow the builds: NAME | the stage it waits for, or - | command. The two ctest
# runs and the every-month comparison need the web page's build; the rest need only the builds.
# The mutation check and the packages take longest: they start first, the mutation check with
# every core.
# One more stage is one more line here.
stages=(
  "web-page|-|scripts/web.sh"
  "packages|-|scripts/package.sh && { tests/package/chroot_install.sh || [ \$? -eq 77 ]; }"
  "reproducible|packages|SELK_JOBS=$half tests/package/reproducible.sh"
  "mutation-check|-|tests/golden/mutation_check.sh $jobs"
  "fuzzers|-|tests/fuzz/run_fuzzers.sh 60"
  "ctest-normal|web-page|ctest --test-dir build --output-on-failure -j $half"
  "ctest-sanitize|web-page|ctest --test-dir build-sanitize --output-on-failure -j $half"
  "every-month|web-page|/usr/bin/python3 tests/web/every_month.py build/tests/web/selk-web-page-hashes build-web"
)

logs=$root/build/test-stages
declare -A seconds=() result=() pid_of=() started_at=()

# Prints how a finished stage went, and the end of its log when it failed.
report() {
  local name=$1
  echo "== $name: ${result[$name]} after ${seconds[$name]} s (log: ${logs#"$root"/}/$name.log)"
  if [[ ${result[$name]} != passed ]]; then tail -n 60 "$logs/$name.log" | sed 's/^/   | /'; fi
}

# The builds come first: every stage needs them.
mkdir -p build
echo "== build: scripts/setup.sh test"
scripts/setup.sh test
status=$?
seconds[build]=$((SECONDS - started))
if [[ $status != 0 ]]; then result[build]="failed ($status)"; else result[build]=passed; fi
mkdir -p "$logs"
rm -f "$logs"/*.log

# Starts the stage in the background, its output in its log.
start_stage() {
  local name=$1 command=$2
  echo "== $name: started"
  started_at[$name]=$SECONDS
  bash -c "$command" >"$logs/$name.log" 2>&1 &
  pid_of[$name]=$!
}
# Waits for any running stage to end and records it.
finish_one() {
  local ended name status
  wait -n -p ended "${pid_of[@]}"
  status=$?
  for name in "${!pid_of[@]}"; do
    [[ ${pid_of[$name]} == "$ended" ]] || continue
    unset "pid_of[$name]"
    seconds[$name]=$((SECONDS - started_at[$name]))
    if [[ $status == 0 ]]; then result[$name]=passed; else result[$name]="failed ($status)"; fi
    report "$name"
  done
}

if [[ ${result[build]} == passed ]]; then
  pending=("${stages[@]}")
  while ((${#pending[@]} > 0 || ${#pid_of[@]} > 0)); do
    waiting=()
    for stage in "${pending[@]}"; do
      IFS='|' read -r name after command <<<"$stage"
      if [[ $after == - || ${result[$after]:-} == passed ]]; then
        start_stage "$name" "$command"
      elif [[ -n ${result[$after]:-} ]]; then
        result[$name]="not run ($after failed)" seconds[$name]=0
      else
        waiting+=("$stage")
      fi
    done
    pending=("${waiting[@]}")
    if ((${#pid_of[@]} > 0)); then
      finish_one
    else
      for stage in "${pending[@]}"; do result[${stage%%|*}]="not run (waits for no stage)" seconds[${stage%%|*}]=0; done
      pending=()
    fi
  done
fi

echo
echo "Stage times (${jobs} cores):"
passed=0 failed=0
for name in build $(printf '%s\n' "${stages[@]}" | cut -d'|' -f1); do
  printf '  %-16s %6s s  %s\n' "$name" "${seconds[$name]:-0}" "${result[$name]:-not run (the builds failed)}"
  if [[ ${result[$name]:-} == passed ]]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
printf '  %-16s %6s s\n' total $((SECONDS - started))
echo "stages: $passed passed, $failed failed"
((failed == 0))
