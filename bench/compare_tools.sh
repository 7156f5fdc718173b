#!/bin/sh
# selk against other tools, side by side:
#   selk --output=FILE 9305      the page of May 1993 written as a PNG, FILE on tmpfs (/dev/shm),
#                                and the same with FILE on the disk beside the program (shown,
#                                not gated: the disk's rename costs vary with the file system)
#   selk /?                      start-up and the usage text: what every run costs at least
#   cal 5 1993                   the same month as text (ncal)
#   pcal -M 5 1993 | gs ...      a PostScript calendar with a Moon on every day, rendered to PNG
#   /bin/true                    the cost of starting any process at all
#
# Wall times are interleaved: every round runs each command once, in an order that rotates from
# round to round (no shell in between, standard output to /dev/null), so that a busy moment of
# this shared machine falls on every command alike; ROUNDS rounds after WARMUP rounds that are
# not counted, and the median of each command's times is its figure. (hyperfine runs one
# command's runs one after another: between sessions its ratios moved by up to 0.3, these repeat
# within about 0.03.) pcal+gs, a hundred times slower, is timed apart with hyperfine.
# Instructions are callgrind's count for the whole process (the same in every round); peak
# resident size comes from GNU time (median of 5 runs).
#
# Usage: bench/compare_tools.sh [path/to/selk] [rounds, default 300] [warm-up rounds, default 30]
# Needs: hyperfine ncal pcal ghostscript valgrind time (Debian packages), python3.
set -eu

selk=${1:-$(dirname "$0")/../build/selk}
rounds=${2:-300}
warmup=${3:-30}
selk=$(cd "$(dirname "$selk")" && pwd)/$(basename "$selk")

for tool in hyperfine cal pcal gs valgrind /usr/bin/time python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "compare_tools: $tool is missing" >&2; exit 1; }
done
[ -x "$selk" ] || { echo "compare_tools: no program at $selk (build the selk target)" >&2; exit 1; }
[ -d /dev/shm ] || { echo "compare_tools: no /dev/shm (tmpfs) here" >&2; exit 1; }

work=$(mktemp -d)
shm=$(mktemp -d -p /dev/shm)
disk=$(mktemp -d -p "$(dirname "$selk")")
trap 'rm -rf "$work" "$shm" "$disk"' EXIT INT TERM
echo "== FILE on $(stat -f -c %T "$shm") ($shm) and on $(stat -f -c %T "$disk") ($disk)"

selk_run="$selk --output=$shm/selk.png 9305"
disk_run="$selk --output=$disk/selk.png 9305"
usage_run="$selk /?"
cal_run="cal 5 1993"
pcal_run="sh -c 'pcal -M 5 1993 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=$work/pcal.png -'"
true_run="/bin/true"

echo "== wall time: $rounds interleaved rounds after $warmup warm-up rounds (load average before: $(cut -d' ' -f1-3 /proc/loadavg))"
python3 - "$work/interleaved.json" "$rounds" "$warmup" <<PY_TIMES || exit 1
import json, os, shlex, shutil, sys, time
out, rounds, warmup = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
commands = {
    "selk": shlex.split("$selk_run"),
    "selk-disk": shlex.split("$disk_run"),
    "selk-usage": shlex.split("$usage_run"),
    "cal": shlex.split("$cal_run"),
    "true": shlex.split("$true_run"),
}
names = list(commands)
paths = {name: shutil.which(argv[0]) for name, argv in commands.items()}
null = os.open(os.devnull, os.O_WRONLY)
actions = [(os.POSIX_SPAWN_DUP2, null, 1)]
times = {name: [] for name in names}
for r in range(warmup + rounds):
    for i in range(len(names)):
        name = names[(r + i) % len(names)]
        argv = commands[name]
        start = time.perf_counter_ns()
        pid = os.posix_spawn(paths[name], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter_ns() - start
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"compare_tools: {' '.join(argv)} ended with status {status}")
        if r >= warmup:
            times[name].append(elapsed / 1e6)
json.dump(times, open(out, "w"))
PY_TIMES
echo "== load average after: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors)"
echo "== wall time of pcal+gs: 20 runs"
hyperfine --warmup 2 --runs 20 --style basic --export-json "$work/pcal.json" \
    --command-name pcal+gs "$pcal_run" >"$work/hyperfine.txt" 2>&1 || { cat "$work/hyperfine.txt"; exit 1; }

echo "== instructions: callgrind, whole process"
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
selk_ir=$(instructions $selk_run)
usage_ir=$(instructions $usage_run)
cal_ir=$(instructions $cal_run)
true_ir=$(instructions $true_run)

echo "== peak resident size: /usr/bin/time, KiB, median of 5"
peak_kib() {
    for i in 1 2 3 4 5; do /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 3p
}
selk_rss=$(peak_kib $selk_run)
usage_rss=$(peak_kib $usage_run)
cal_rss=$(peak_kib $cal_run)
true_rss=$(peak_kib $true_run)
pcal_rss=$(peak_kib sh -c "pcal -M 5 1993 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=$work/pcal.png -")
png_bytes=$(stat -c %s "$shm/selk.png")

python3 - "$work" "$rounds" "$selk_ir" "$usage_ir" "$cal_ir" "$true_ir" \
    "$selk_rss" "$usage_rss" "$cal_rss" "$true_rss" "$pcal_rss" "$png_bytes" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
selk_ir, usage_ir, cal_ir, true_ir = (int(v) for v in sys.argv[3:7])
selk_rss, usage_rss, cal_rss, true_rss, pcal_rss, png_bytes = (int(v) for v in sys.argv[7:13])

times = json.load(open(f"{work}/interleaved.json"))
pcal_ms = json.load(open(f"{work}/pcal.json"))["results"][0]["median"] * 1000.0

def median_ms(name):
    return statistics.median(times[name])

def ratio(a, b):
    return median_ms(a) / median_ms(b)

def quartiles(name):
    q = statistics.quantiles(times[name], n=4)
    return q[0], q[2]

print()
print(f"{'command':12} {'median ms':>10} {'quartiles':>16}   ({rounds} interleaved rounds)")
for name in ("selk", "selk-disk", "selk-usage", "cal", "true"):
    low, high = quartiles(name)
    print(f"{name:12} {median_ms(name):10.3f}   {low:6.3f} - {high:6.3f}")
print(f"{'pcal+gs':12} {pcal_ms:10.3f}")
print()
print("wall-time ratios of the medians")
def show(label, value, target=None):
    goal = f"   target <= {target}" if target else ""
    print(f"  {label:26} {value:6.3f}{goal}")
show("selk / cal (tmpfs)", ratio("selk", "cal"), 1.0)
show("selk / cal (disk)", ratio("selk-disk", "cal"))
show("selk /? / cal", ratio("selk-usage", "cal"), 0.6)
show("cal / true", ratio("cal", "true"))
show("selk / pcal+gs", median_ms("selk") / pcal_ms)
print()
print(f"instructions       selk {selk_ir:,}   selk /? {usage_ir:,}   cal {cal_ir:,}   true {true_ir:,}")
print(f"  selk             {selk_ir / 1e6:8.2f} M   target <= 2.0 M   ({selk_ir / cal_ir:.2f} x cal)")
print()
print(f"peak RSS KiB       selk {selk_rss}   selk /? {usage_rss}   cal {cal_rss}   pcal+gs {pcal_rss}   true {true_rss}")
print(f"  selk / cal       {selk_rss / cal_rss:8.2f}   target <= 1.0")
print()
print(f"the PNG: {png_bytes:,} bytes")
PY
