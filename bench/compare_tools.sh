#!/bin/sh
# selk against other tools, side by side:
#   selk --month=1993-05 -o FILE     the page of May 1993 written as a PNG, FILE on tmpfs
#                                    (/dev/shm), and the same with FILE on the disk beside the
#                                    program (shown, not gated: a rename costs what the disk makes it)
#   selk --phases --month=1993-05    the month's phase list as text
#   selk --month=1993-05 --place=... -o FILE   the same page with every Moon turned as Tokyo's
#                                    sky has it (FILE on tmpfs)
#   selk --rise-set --place=... --months=12    a year of moonrise and moonset at Tokyo as text
#   selk /?                          start-up and the usage text: what every run costs at least
#   cal 5 1993                       the same month as text (ncal)
#   empty                            an empty C program, linked statically as selk is: the floor
#                                    any process pays (exec, page tables, exit)
#   pcal -M 5 1993 | gs ...          a PostScript calendar with a Moon on every day, rendered to PNG
#   /bin/true                        a dynamically linked process that does nothing
#
# Every command runs in the same fixed, small environment, PATH=/usr/bin:/bin LANG=C.UTF-8
# (env -i and those two), for the times, the instructions and the resident sizes alike: the C
# library's start-up reads every variable (about 475 instructions each), so the caller's
# environment would otherwise move the figures; LANG is the locale a Debian session has, in which
# cal formats its month as a user sees it (without it cal skips its locale: 334 k instructions
# instead of 488 k).
#
# Wall times are interleaved: every round runs each command once, in an order that rotates from
# round to round (no shell in between, standard output to /dev/null), so that a busy moment of
# this shared machine falls on every command alike; ROUNDS rounds after WARMUP rounds that are
# not counted, and the median of each command's times is its figure. That is done RUNS times
# (3 unless told) and each ratio is the median of the runs' ratios; every run's is printed too.
# pcal+gs, a hundred times slower, is timed apart with hyperfine. Instructions are callgrind's
# count for the whole process (the same in every run); peak resident size comes from GNU time
# (median of 5 runs).
#
# Usage: bench/compare_tools.sh [path/to/selk] [rounds, default 300] [warm-up rounds, default 30]
#                               [runs, default 3]
# Needs: hyperfine ncal pcal ghostscript valgrind time (Debian packages), cc with a static C
# library (libc6-dev), python3.
set -eu

selk=${1:-$(dirname "$0")/../build/selk}
rounds=${2:-300}
warmup=${3:-30}
runs=${4:-3}
selk=$(cd "$(dirname "$selk")" && pwd)/$(basename "$selk")

for tool in hyperfine cal pcal gs valgrind /usr/bin/time python3 cc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "compare_tools: $tool is missing" >&2; exit 1; }
done
[ -x "$selk" ] || { echo "compare_tools: no program at $selk (build the selk target)" >&2; exit 1; }
[ -d /dev/shm ] || { echo "compare_tools: no /dev/shm (tmpfs) here" >&2; exit 1; }

work=$(mktemp -d)
shm=$(mktemp -d -p /dev/shm)
disk=$(mktemp -d -p "$(dirname "$selk")")  # beside the program as built
trap 'rm -rf "$work" "$shm" "$disk"' EXIT INT TERM
echo "== FILE on $(stat -f -c %T "$shm") ($shm) and on $(stat -f -c %T "$disk") ($disk)"

# The programs measured are copies, as installed ones are: the linker's own output file, the same
# bytes, started about 8 % slower here (the kernel holds the pages of a file written the way the
# linker writes it otherwise than those of one copied whole).
cp "$selk" "$work/selk"
selk=$work/selk

echo 'int main(void) { return 0; }' >"$work/empty.c"
cc -O2 -static -o "$work/empty.linked" "$work/empty.c" ||
    { echo "compare_tools: cannot link a static C program (libc6-dev)" >&2; exit 1; }
cp "$work/empty.linked" "$work/empty"  # a copy too

fixed_env="PATH=/usr/bin:/bin LANG=C.UTF-8"
selk_run="$selk --month=1993-05 -o $shm/selk.png"
disk_run="$selk --month=1993-05 -o $disk/selk.png"
phases_run="$selk --phases --month=1993-05"
place_run="$selk --month=1993-05 --place=35.68,139.69 -o $shm/place.png"
rise_set_run="$selk --rise-set --place=35.68,139.69 --months=12 --month=1993-01"
usage_run="$selk /?"
cal_run="cal 5 1993"
empty_run="$work/empty"
true_run="/bin/true"
pcal_run="sh -c 'pcal -M 5 1993 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=$work/pcal.png -'"

echo "== wall time: $runs runs of $rounds interleaved rounds after $warmup warm-up rounds"
python3 - "$work/interleaved.json" "$rounds" "$warmup" "$runs" $fixed_env <<PY_TIMES || exit 1
import json, os, shlex, shutil, statistics, sys, time
out, rounds, warmup, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
environment = dict(setting.split("=", 1) for setting in sys.argv[5:])
commands = {
    "selk": shlex.split("$selk_run"),
    "selk-disk": shlex.split("$disk_run"),
    "selk-phases": shlex.split("$phases_run"),
    "selk-place": shlex.split("$place_run"),
    "selk-rise-set": shlex.split("$rise_set_run"),
    "selk-usage": shlex.split("$usage_run"),
    "cal": shlex.split("$cal_run"),
    "empty": shlex.split("$empty_run"),
    "true": shlex.split("$true_run"),
}
names = list(commands)
paths = {name: shutil.which(argv[0]) for name, argv in commands.items()}
null = os.open(os.devnull, os.O_WRONLY)
actions = [(os.POSIX_SPAWN_DUP2, null, 1)]
medians = []
for run in range(runs):
    load = open("/proc/loadavg").read().split()[0]
    times = {name: [] for name in names}
    for r in range(warmup + rounds):
        for i in range(len(names)):
            name = names[(r + i) % len(names)]
            argv = commands[name]
            start = time.perf_counter_ns()
            pid = os.posix_spawn(paths[name], argv, environment, file_actions=actions)
            _, status = os.waitpid(pid, 0)
            elapsed = time.perf_counter_ns() - start
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f"compare_tools: {' '.join(argv)} ended with status {status}")
            if r >= warmup:
                times[name].append(elapsed / 1e6)
    medians.append({name: statistics.median(t) for name, t in times.items()})
    medians[-1]["load"] = [float(load), float(open("/proc/loadavg").read().split()[0])]
    print(f"   run {run + 1}: load average {load} before, {medians[-1]['load'][1]} after")
json.dump(medians, open(out, "w"))
PY_TIMES
echo "== wall time of pcal+gs: 20 runs"
hyperfine --warmup 2 --runs 20 --style basic --export-json "$work/pcal.json" \
    --command-name pcal+gs "env -i $fixed_env $pcal_run" >"$work/hyperfine.txt" 2>&1 || { cat "$work/hyperfine.txt"; exit 1; }

echo "== instructions: callgrind, whole process, $fixed_env"
instructions() {
    env -i $fixed_env valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
selk_ir=$(instructions $selk_run)
phases_ir=$(instructions $phases_run)
place_ir=$(instructions $place_run)
rise_set_ir=$(instructions $rise_set_run)
usage_ir=$(instructions $usage_run)
cal_ir=$(instructions $cal_run)
empty_ir=$(instructions $empty_run)

echo "== peak resident size: /usr/bin/time, KiB, median of 5, $fixed_env"
peak_kib() {
    for i in 1 2 3 4 5; do env -i $fixed_env /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 3p
}
selk_rss=$(peak_kib $selk_run)
phases_rss=$(peak_kib $phases_run)
cal_rss=$(peak_kib $cal_run)
empty_rss=$(peak_kib $empty_run)
png_bytes=$(stat -c %s "$shm/selk.png")

python3 - "$work" "$rounds" "$selk_ir" "$phases_ir" "$usage_ir" "$cal_ir" "$empty_ir" \
    "$selk_rss" "$phases_rss" "$cal_rss" "$empty_rss" "$png_bytes" "$place_ir" "$rise_set_ir" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
selk_ir, phases_ir, usage_ir, cal_ir, empty_ir = (int(v) for v in sys.argv[3:8])
selk_rss, phases_rss, cal_rss, empty_rss, png_bytes = (int(v) for v in sys.argv[8:13])
place_ir, rise_set_ir = (int(v) for v in sys.argv[13:15])

runs = json.load(open(f"{work}/interleaved.json"))
pcal_ms = json.load(open(f"{work}/pcal.json"))["results"][0]["median"] * 1000.0

def each(a, b):
    return [run[a] / run[b] for run in runs]

def row(label, values, target=None):
    goal = f"<= {target}" if target is not None else ""
    met = "" if target is None else ("yes" if statistics.median(values) <= target else "NO")
    shown = ", ".join(f"{v:.3f}" for v in values)
    print(f"| {label} | {statistics.median(values):.3f} | {shown} | {goal} | {met} |")

print()
print(f"Figures ({len(runs)} runs of {rounds} interleaved rounds; load average "
      + ", ".join(f"{r['load'][0]:.1f}-{r['load'][1]:.1f}" for r in runs) + "):")
print()
print("| command | median wall time (ms) | instructions | peak RSS (KiB) |")
print("|---|---:|---:|---:|")
ms = lambda name: statistics.median(run[name] for run in runs)
print(f"| `selk --month=1993-05 -o FILE`, FILE on tmpfs | {ms('selk'):.3f} | {selk_ir:,} | {selk_rss:,} |")
print(f"| the same, FILE on the disk | {ms('selk-disk'):.3f} | | |")
print(f"| `selk --phases --month=1993-05` | {ms('selk-phases'):.3f} | {phases_ir:,} | {phases_rss:,} |")
print(f"| `selk --month=1993-05 --place=35.68,139.69 -o FILE` | {ms('selk-place'):.3f} | {place_ir:,} | |")
print(f"| `selk --rise-set --place=35.68,139.69 --months=12 --month=1993-01` | {ms('selk-rise-set'):.3f} | {rise_set_ir:,} | |")
print(f"| `selk /?` | {ms('selk-usage'):.3f} | {usage_ir:,} | |")
print(f"| `cal 5 1993` | {ms('cal'):.3f} | {cal_ir:,} | {cal_rss:,} |")
print(f"| an empty static C program | {ms('empty'):.3f} | {empty_ir:,} | {empty_rss:,} |")
print(f"| `/bin/true` | {ms('true'):.3f} | | |")
print(f"| `pcal -M 5 1993 \\| gs -sDEVICE=png16m` | {pcal_ms:.1f} | | |")
print()
print("| measure | median of the runs | each run | target | met |")
print("|---|---:|---|---|---|")
row("`selk -o` / `cal 5 1993`", each("selk", "cal"), 0.85)
row("`selk -o` / empty static C program", each("selk", "empty"), 1.55)
row("`selk --phases` / `cal 5 1993`", each("selk-phases", "cal"), 0.6)
row("`selk --place -o` / `selk -o`", each("selk-place", "selk"), 1.3)
row("`selk --rise-set`, a year / `cal 5 1993`", each("selk-rise-set", "cal"), 0.6)
row("`selk -o`, FILE on the disk / `cal`", each("selk-disk", "cal"))
row("`selk /?` / `cal`", each("selk-usage", "cal"))
row("`cal` / empty static C program", each("cal", "empty"))
print(f"| instructions of `selk -o` (M) | {selk_ir / 1e6:.3f} | | <= 1.8 | {'yes' if selk_ir <= 1.8e6 else 'NO'} |")
ratio = selk_rss / cal_rss
print(f"| peak RSS of `selk -o` / `cal`'s | {ratio:.3f} | | <= 0.8 | {'yes' if ratio <= 0.8 else 'NO'} |")
print()
print(f"The PNG: {png_bytes:,} bytes; `selk -o` takes 1/{pcal_ms / ms('selk'):.0f} of pcal+gs's time.")
PY
