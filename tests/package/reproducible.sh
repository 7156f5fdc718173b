#!/bin/bash
# The Debian packages are reproducible: the same source, built twice by scripts/package.sh from two
# clones at different paths, at different times, in different time zones, locales and umasks (and,
# run as root, under another host name), gives the same bytes for every .deb (the -dbgsym packages included). A difference names the
# first file that differs in the package's control or data part (and diffoscope's report when
# it is installed).
#
#   reproducible.sh [WORK-DIRECTORY]
#       (default: a new directory under TMPDIR, removed afterwards; a given one is kept)
#   reproducible.sh --compare DIRECTORY-A DIRECTORY-B
#       only the comparison, of the .deb files of two builds made otherwise
# The clones are of the current commit, with the work tree's uncommitted changes to tracked
# files (git stash create); files git does not track are not built. The builds leave out the
# tests (DEB_BUILD_OPTIONS=nocheck), which do not change the packages; SELK_JOBS is passed on.
set -u
# (The directories named are taken from where the script was started.)
arguments=()
for argument in "$@"; do
    [ "$argument" = --compare ] && arguments+=("$argument") || arguments+=("$(realpath -m "$argument")")
done
set -- "${arguments[@]}"
cd "$(dirname "$0")/../.." || exit 1
root=$(pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
start=$(date +%s)

# build NAME CLONE-PATH TZ LOCALE UMASK [HOST]: clones the commit to CLONE-PATH and builds its
# packages (with the host name HOST, in a namespace of its own, when that is given and allowed).
build() {
    local name=$1 clone=$2 zone=$3 locale=$4 mask=$5 host=${6:-}
    local namespace=()
    if [ -n "$host" ] && unshare --uts true 2>/dev/null; then
        namespace=(unshare --uts sh -c 'hostname "$0" && exec "$@"' "$host")
    else
        host=$(uname -n)
    fi
    git clone -q --no-checkout "$root" "$clone" && git -C "$clone" checkout -q --detach "$commit" ||
        fail "cannot clone $root at $commit to $clone"
    echo "reproducible: build $name in $clone (TZ=$zone, LC_ALL=$locale, umask $mask, host $host)"
    (cd "$clone" && umask "$mask" &&
        "${namespace[@]}" env TZ="$zone" LC_ALL="$locale" DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
            scripts/package.sh) >"$work/$name.log" 2>&1 ||
        { tail -n 30 "$work/$name.log" >&2; fail "build $name failed (log: $work/$name.log)"; }
}

compare_only=
if [ "${1:-}" = --compare ]; then
    [ $# -eq 3 ] && [ -d "$2" ] && [ -d "$3" ] || fail "usage: reproducible.sh --compare DIRECTORY-A DIRECTORY-B"
    compare_only=1 first=$2 second=$3
    set --
fi
if [ -n "${1:-}" ]; then
    work=$1
    rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/selk-reproducible.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
if [ -z "$compare_only" ]; then
    git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "$root is not a git work tree"
    commit=$(git -C "$root" stash create)
    [ -n "$commit" ] || commit=$(git -C "$root" rev-parse HEAD)
    build first "$work/a/selk" UTC C.UTF-8 0022
    # Another path of another length, later (after the first build), on the other side of the
    # date line.
    build second "$work/second-build/with/a/longer/path/selk" Pacific/Kiritimati C 0002 selk-second-build
    first=$work/a/selk/build-deb
    second=$work/second-build/with/a/longer/path/selk/build-deb
fi

# first_difference DEB-A DEB-B: the first file of the package, in name order, whose contents, mode,
# owner or time differ: of its data first (a file there changes the control part's md5sums too),
# then of its control part.
tab=$(printf '\t')
# entries TARBALL: "NAME<tab>MODE OWNER SIZE DATE TIME" for each member, in name order.
entries() {
    tar -tvf "$1" --full-time --numeric-owner |
        awk -v OFS="$tab" '{ name = $6; for (i = 7; i <= NF; i++) name = name " " $i; print name, $1 " " $2 " " $3 " " $4 " " $5 }' |
        LC_ALL=C sort -t "$tab" -k1,1
}
first_difference() {
    local a=$work/unpacked/a b=$work/unpacked/b part
    rm -rf "$work/unpacked" && mkdir -p "$a" "$b"
    (cd "$a" && ar x "$1") && (cd "$b" && ar x "$2") || { echo "(not an ar archive)"; return; }
    for part in debian-binary data control; do
        local file_a file_b
        file_a=$(cd "$a" && find . -maxdepth 1 -name "$part*" -printf '%f\n' | head -n 1)
        file_b=$(cd "$b" && find . -maxdepth 1 -name "$part*" -printf '%f\n' | head -n 1)
        [ "$file_a" = "$file_b" ] || { echo "$part member: $file_a against $file_b"; return; }
        cmp -s "$a/$file_a" "$b/$file_b" && continue
        [ "$part" = debian-binary ] && { echo debian-binary; return; }
        # Each member's entry (mode, owner, size, time) by name, then each file's bytes.
        local entry
        entry=$(join -t "$tab" -a 1 -a 2 -e '(missing)' -o 0,1.2,2.2 <(entries "$a/$file_a") <(entries "$b/$file_b") |
            awk -F "$tab" '$2 != $3 { print $1 ": " $2 " against " $3; exit }')
        [ -n "$entry" ] && { echo "$part: $entry"; return; }
        mkdir -p "$a/$part.d" "$b/$part.d"
        tar -C "$a/$part.d" -xf "$a/$file_a" && tar -C "$b/$part.d" -xf "$b/$file_b"
        while read -r name; do
            [ -f "$a/$part.d/$name" ] || continue
            cmp -s "$a/$part.d/$name" "$b/$part.d/$name" || { echo "$part: ${name#./}"; return; }
        done < <(tar -tf "$a/$file_a" | LC_ALL=C sort)
        echo "$part member $file_a (same files, different archive bytes: the order of its members)"
        return
    done
    echo "(the ar archive itself)"
}

count=0 differ=0
for deb in "$first"/*.deb; do
    name=${deb##*/}
    count=$((count + 1))
    if [ ! -f "$second/$name" ]; then
        echo "FAIL: $name is built only by the first build" >&2
        differ=$((differ + 1))
    elif cmp -s "$deb" "$second/$name"; then
        echo "ok: $name identical ($(sha256sum "$deb" | cut -c1-16))"
    else
        echo "FAIL: $name differs; first differing file: $(first_difference "$deb" "$second/$name")" >&2
        if command -v diffoscope >/dev/null; then
            diffoscope --text "$work/$name.diffoscope.txt" "$deb" "$second/$name" >/dev/null 2>&1
            head -n 40 "$work/$name.diffoscope.txt" >&2
        fi
        differ=$((differ + 1))
    fi
done
for deb in "$second"/*.deb; do
    [ -f "$first/${deb##*/}" ] || { echo "FAIL: ${deb##*/} is built only by the second build" >&2; differ=$((differ + 1)); }
done
[ "$count" -gt 0 ] || fail "the first build made no packages"
echo "reproducible: $count packages, $((count - differ)) identical, $differ differ ($(($(date +%s) - start)) s)"
[ "$differ" -eq 0 ]
