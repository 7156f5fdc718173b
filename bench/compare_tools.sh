#!/bin/sh
# selk against other tools, side by side in one run:
#   selk --output=FILE 9305      the page of May 1993 written as a PNG
#   cal 5 1993                   the same month as text (ncal)
#   pcal -M 5 1993 | gs ...      a PostScript calendar with a Moon on every day, rendered to PNG
#   /bin/true                    the cost of starting any process at all
# Prints the wall-time medians (hyperfine) and their ratios, the instruction counts of selk and
# cal (callgrind) and the peak resident size of each (GNU time).
#
# Usage: bench/compare_tools.sh [path/to/selk] [runs]
# Needs: hyperfine ncal pcal ghostscript valgrind time (Debian packages), python3.
set -eu

selk=${1:-$(dirname "$0")/../build-hard/selk}
runs=${2:-300}
selk=$(cd "$(dirname "$selk")" && pwd)/$(basename "$selk")

for tool in hyperfine cal pcal gs valgrind /usr/bin/time python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "compare_tools: $tool is missing" >&2; exit 1; }
done
[ -x "$selk" ] || { echo "compare_tools: no program at $selk (build the selk target)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

selk_run="$selk --output=$work/selk.png 9305"
cal_run="cal 5 1993"
pcal_run="sh -c 'pcal -M 5 1993 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=$work/pcal.png -'"
true_run="/bin/true"

echo "== wall time: hyperfine, $runs runs each, no shell in between (the pcal pipeline runs in sh)"
hyperfine -N --warmup 20 --runs "$runs" --style basic --export-json "$work/times.json" \
    --command-name selk "$selk_run" \
    --command-name cal "$cal_run" \
    --command-name true "$true_run" \
    --command-name pcal+gs "$pcal_run" >"$work/hyperfine.txt" 2>&1 || { cat "$work/hyperfine.txt"; exit 1; }

echo "== instructions: callgrind, whole process"
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
selk_ir=$(instructions $selk_run)
cal_ir=$(instructions $cal_run)
true_ir=$(instructions $true_run)

echo "== peak resident size: /usr/bin/time, KiB"
peak_kib() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
selk_rss=$(peak_kib $selk_run)
cal_rss=$(peak_kib $cal_run)
true_rss=$(peak_kib $true_run)
pcal_rss=$(peak_kib sh -c "pcal -M 5 1993 | gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=$work/pcal.png -")

python3 - "$work/times.json" "$selk_ir" "$cal_ir" "$true_ir" \
    "$selk_rss" "$cal_rss" "$true_rss" "$pcal_rss" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
selk_ir, cal_ir, true_ir = (int(v) for v in sys.argv[2:5])
selk_rss, cal_rss, true_rss, pcal_rss = (int(v) for v in sys.argv[5:9])

def ms(name):
    return times[name]["median"] * 1000.0

print()
print(f"{'command':10} {'median ms':>10} {'mean ms':>9} {'stddev':>8}")
for name in ("selk", "cal", "pcal+gs", "true"):
    r = times[name]
    print(f"{name:10} {r['median']*1000:10.3f} {r['mean']*1000:9.3f} {r['stddev']*1000:8.3f}")
print()
print("wall-time ratios (medians)")
print(f"  selk / cal       {ms('selk') / ms('cal'):8.2f}   target <= 1.0")
print(f"  selk / pcal+gs   {ms('selk') / ms('pcal+gs'):8.3f}")
print(f"  selk / true      {ms('selk') / ms('true'):8.2f}")
print(f"  cal  / true      {ms('cal') / ms('true'):8.2f}")
print()
print(f"instructions       selk {selk_ir:,}   cal {cal_ir:,}   true {true_ir:,}")
print(f"  selk / cal       {selk_ir / cal_ir:8.2f}   target <= 1.5")
print()
print(f"peak RSS KiB       selk {selk_rss}   cal {cal_rss}   pcal+gs {pcal_rss}   true {true_rss}")
print(f"  selk / cal       {selk_rss / cal_rss:8.2f}   target <= 1.5")
PY
