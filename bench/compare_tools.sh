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
# Wall times are hyperfine medians (no shell in between, 10 warm-up runs). The commands run one
# after the other, RUNS times each, in ROUNDS short sessions; a ratio is taken within each session
# (so that a busy moment of the machine weighs on both sides) and its median over the sessions
# is held against the target.
# Instructions are callgrind's count for the whole process (the same in every round); peak
# resident size comes from GNU time (median of 5 runs).
#
# Usage: bench/compare_tools.sh [path/to/selk] [runs per round, default 50] [rounds, default 10]
# Needs: hyperfine ncal pcal ghostscript valgrind time (Debian packages), python3.
set -eu

selk=${1:-$(dirname "$0")/../build/selk}
runs=${2:-50}
rounds=${3:-10}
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

round=1
while [ "$round" -le "$rounds" ]; do
    [ "$round" -eq 1 ] && echo "== wall time: hyperfine, $rounds rounds of $runs runs each"
    hyperfine -N --warmup 10 --runs "$runs" --style basic --export-json "$work/times-$round.json" \
        --command-name selk "$selk_run" \
        --command-name selk-disk "$disk_run" \
        --command-name selk-usage "$usage_run" \
        --command-name cal "$cal_run" \
        --command-name true "$true_run" >"$work/hyperfine.txt" 2>&1 || { cat "$work/hyperfine.txt"; exit 1; }
    round=$((round + 1))
done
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

sessions, fastest = [], {}
for r in range(1, rounds + 1):
    results = json.load(open(f"{work}/times-{r}.json"))["results"]
    sessions.append({x["command"]: x["median"] * 1000.0 for x in results})
    for x in results:
        fastest[x["command"]] = min(fastest.get(x["command"], 1e9), min(x["times"]) * 1000.0)
pcal_ms = json.load(open(f"{work}/pcal.json"))["results"][0]["median"] * 1000.0

def median_ms(name):
    return statistics.median(s[name] for s in sessions)

def ratios(a, b):
    return [s[a] / s[b] for s in sessions]

print()
print(f"{'command':12} {'median ms':>10}   (median over {rounds} rounds of each round's median)")
for name in ("selk", "selk-disk", "selk-usage", "cal", "true"):
    print(f"{name:12} {median_ms(name):10.3f}")
print(f"{'pcal+gs':12} {pcal_ms:10.3f}")
print()
print("wall-time ratios: median over the rounds [each round]")
def show(label, values, target=None):
    each = " ".join(f"{v:.2f}" for v in values)
    goal = f"   target <= {target}" if target else ""
    print(f"  {label:26} {statistics.median(values):6.2f}  [{each}]{goal}")
show("selk / cal (tmpfs)", ratios("selk", "cal"), 1.4)
show("selk / cal (disk)", ratios("selk-disk", "cal"))
show("selk /? / cal", ratios("selk-usage", "cal"), 0.85)
show("cal / true", ratios("cal", "true"))
print(f"  {'selk / pcal+gs':26} {median_ms('selk') / pcal_ms:6.3f}")
print("  the fastest run of each command over all rounds (what a quiet machine would show):")
print(f"  {'selk / cal (tmpfs)':26} {fastest['selk'] / fastest['cal']:6.2f}   ({fastest['selk']:.3f} / {fastest['cal']:.3f} ms)")
print(f"  {'selk /? / cal':26} {fastest['selk-usage'] / fastest['cal']:6.2f}")
print()
print(f"instructions       selk {selk_ir:,}   selk /? {usage_ir:,}   cal {cal_ir:,}   true {true_ir:,}")
print(f"  selk             {selk_ir / 1e6:8.2f} M   target <= 3.0 M   ({selk_ir / cal_ir:.2f} x cal)")
print()
print(f"peak RSS KiB       selk {selk_rss}   selk /? {usage_rss}   cal {cal_rss}   pcal+gs {pcal_rss}   true {true_rss}")
print(f"  selk / cal       {selk_rss / cal_rss:8.2f}   target <= 1.5")
print()
print(f"the PNG: {png_bytes:,} bytes")
PY
