#!/bin/sh
# The largest PNGs: the twelve-page poster (1920 x 1600) written at scales 1 to 32 through the
# PNG back end, with the time, the file's size and the peak resident size of each run (GNU time),
# beside those of a run that writes only the page of May 1993.
#
# Usage: bench/poster_png.sh [build dir, default build]
# Needs: time (Debian package).
set -eu
build=${1:-$(dirname "$0")/../build}
poster=$build/selk-png-poster
[ -x "$poster" ] || { echo "poster_png: no $poster (build with -DSELK_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
work=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work"' EXIT INT TERM

printf '%-28s %10s %14s %14s %12s\n' run seconds "PNG bytes" "rows (bytes)" "peak RSS KiB"
/usr/bin/time -f '%e %M' -o "$work/time" "$build/selk" --output="$work/page.png" 9305 >/dev/null
read -r seconds kib <"$work/time"
printf '%-28s %10s %14s %14s %12s\n' "selk 9305 (the page)" "$seconds" "$(stat -c %s "$work/page.png")" 128400 "$kib"
for scale in 1 2 8 32; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$poster" "$scale" "$work/poster.png" >/dev/null
    read -r seconds kib <"$work/time"
    raw=$((1600 * scale * (1 + 1920 * scale / 2)))
    printf '%-28s %10s %14s %14s %12s\n' "poster at scale $scale" "$seconds" "$(stat -c %s "$work/poster.png")" "$raw" "$kib"
    rm -f "$work/poster.png"
done
