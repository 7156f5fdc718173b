#!/bin/bash
# The PNG bytes must not depend on the processor. The program and the sample writer run under
# qemu-user as processors without and with SSE4, AVX2 and PCLMUL (which the checksums choose
# between), and natively; every file must be byte for byte the same.
#
#   same_bytes_on_every_cpu.sh SELK SAMPLE-WRITER     (exit 77 = skipped: no qemu-x86_64)
set -u
selk=$1
samples=$2
command -v qemu-x86_64 >/dev/null || { echo "skipped: qemu-x86_64 is missing (Debian: qemu-user)"; exit 77; }
[ "$(uname -m)" = x86_64 ] || { echo "skipped: not an x86-64 machine"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes every file for one processor into $work/$1 ("native" runs without qemu).
write_all() {
    local cpu=$1 run=()
    [ "$cpu" = native ] || run=(qemu-x86_64 -cpu "$cpu")
    mkdir "$work/$cpu"
    "${run[@]}" "$selk" --output="$work/$cpu/page.png" 9305 >/dev/null 2>"$work/$cpu.err" &&
        "${run[@]}" "$selk" --output="$work/$cpu/page-3.png" --scale=3 0212 >/dev/null 2>>"$work/$cpu.err" &&
        "${run[@]}" "$samples" "$work/$cpu" 2>>"$work/$cpu.err"
}

status=0
write_all native || { echo "FAIL: the native run failed"; cat "$work/native.err"; exit 1; }
for cpu in qemu64 Nehalem Haswell; do
    if ! write_all "$cpu"; then
        echo "FAIL: the run as $cpu failed"
        grep -v "TCG doesn't support" "$work/$cpu.err"
        status=1
        continue
    fi
    for file in "$work"/native/*.png; do
        name=$(basename "$file")
        if cmp -s "$file" "$work/$cpu/$name"; then
            echo "ok: $name as $cpu: the same $(stat -c %s "$file") bytes"
        else
            echo "FAIL: $name as $cpu differs: $(cmp "$file" "$work/$cpu/$name" 2>&1)"
            status=1
        fi
    done
done
exit $status
