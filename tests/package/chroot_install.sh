#!/bin/bash
# The Debian packages installed as a user installs them, in fresh Debian 12 systems (minbase
# debootstrap chroots, from the mirror this machine's apt uses):
#   1. a fresh system: `apt-get install ./selk_*.deb` adds selk and nothing else (its only
#      dependency, libc6, is there); selk --output writes the golden page; selk-terminal adds
#      chafa and glib but no X, Wayland or SDL2; selk-window adds SDL2.
#   2. a fresh system with tmux, man-db, bash-completion, fish and appstream: all three packages
#      installed, the terminal display in the chroot's tmux, `man selk`, the bash and fish
#      completions of --mo, the window package's AppStream entry valid and found by appstream as
#      a software centre finds it; then `apt-get remove`, purge and autoremove leave the file
#      system as it was.
# The chroots are made once and kept as tarballs under build-chroot/ (and the downloaded
# packages beside them), so that a second run takes less than a minute.
#
#   chroot_install.sh [DEB-DIRECTORY [BUILD-DIRECTORY]]
#       (default build-deb and build; needs root; status 77 = skipped)
# The golden page is compared with the tests' selk-image-compare from BUILD-DIRECTORY (or
# SELK_IMAGE_COMPARE); without it that one check is skipped, with a note, and the rest still runs.
set -u
cd "$(dirname "$0")/../.." || exit 1
root=$(pwd)
debs=$(realpath "${1:-build-deb}")
image_compare=${SELK_IMAGE_COMPARE:-$(realpath -m "${2:-build}")/selk-image-compare}
cache=$root/build-chroot
golden=$root/tests/golden/may_1993.png
start=$(date +%s)

passed=0 failed=0
pass() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
stop() { echo "FAIL: $*" >&2; failed=$((failed + 1)); finish; }
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (apt-get install debootstrap)"
ls "$debs"/selk_*.deb "$debs"/selk-terminal_*.deb "$debs"/selk-window_*.deb >/dev/null 2>&1 ||
    skip "no packages in $debs (scripts/package.sh builds them)"

# The mirror of bookworm's main component, as this machine's apt names it.
mirror() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             /Suites:[^\n]*bookworm( |\n|$)/ && /Components:[^\n]*main/ {
                 for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { split($i, u, " "); print u[2]; exit } }' "$file"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" && $3 == "bookworm" && / main/ { print $2 }'
}
mirror=$(mirror | head -n 1)
[ -n "$mirror" ] || skip "apt names no bookworm main mirror to debootstrap from"

mkdir -p "$cache/archives"
work=$cache/run
mounted=()
# Unmounts what this run mounted (innermost first), then whatever a run that was killed left
# mounted there; nothing under the chroot is removed while anything is still mounted there.
unmount_all() {
    local i target
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
    mounted=()
    findmnt -rn -o TARGET | grep "^$work/" | sort -r | while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target"
    done
}
remove_chroot() {
    unmount_all
    if findmnt -rn -o TARGET | grep -q "^$work"; then
        echo "FAIL: something is still mounted under $work; left in place" >&2
        exit 1
    fi
    rm -rf "$work"
}
finish() {
    trap - EXIT
    [ -x "$work/usr/bin/tmux" ] && tmux_ kill-server 2>/dev/null
    remove_chroot
    echo "package: $(($(date +%s) - start)) s"
    echo "package: $passed passed, $failed failed"
    # (An exit without a status in this trap would give the status before the trap, not the count.)
    [ "$failed" -eq 0 ] && exit 0
    exit 1
}
# The chroot's own tmux, its server in the chroot.
tmux_() { in_chroot tmux -L page-test -f /dev/null "$@"; }
trap 'finish' EXIT
trap 'exit 130' INT TERM

# in_chroot COMMAND...: runs it in the chroot, as a login would, with apt non-interactive.
in_chroot() {
    chroot "$work" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        TERM=xterm-256color DEBIAN_FRONTEND=noninteractive "$@"
}
apt_() { in_chroot apt-get -o DPkg::Lock::Timeout=300 -q -y "$@"; }

# mount_chroot: the file systems apt, man and tmux need, the resolver and the shared package
# cache.
mount_chroot() {
    local target
    for target in proc sys dev dev/pts var/cache/apt/archives; do
        mkdir -p "$work/$target"
    done
    mount -t proc proc "$work/proc" && mounted+=("$work/proc")
    mount --bind /sys "$work/sys" && mounted+=("$work/sys")
    mount --bind /dev "$work/dev" && mounted+=("$work/dev")
    mount --bind /dev/pts "$work/dev/pts" && mounted+=("$work/dev/pts")
    mount --bind "$cache/archives" "$work/var/cache/apt/archives" && mounted+=("$work/var/cache/apt/archives")
    cp /etc/resolv.conf "$work/etc/resolv.conf" 2>/dev/null
    cp /etc/hosts "$work/etc/hosts" 2>/dev/null
}

# The minbase system, made once: debootstrap's own log is kept when it fails.
base=$cache/bookworm-minbase.tar
if [ ! -s "$base" ]; then
    echo "package: debootstrap --variant=minbase bookworm from $mirror (once; kept in $base)"
    rm -rf "$cache/debootstrap"
    t0=$(date +%s)
    debootstrap --variant=minbase bookworm "$cache/debootstrap" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -n 20 "$cache/debootstrap.log" >&2; stop "debootstrap failed (log: $cache/debootstrap.log)"; }
    # A snapshot mirror's Release file may be past its Valid-Until date.
    echo 'Acquire::Check-Valid-Until "false";' >"$cache/debootstrap/etc/apt/apt.conf.d/50snapshot-mirror"
    rm -f "$cache/debootstrap/var/cache/apt/archives/"*.deb
    tar -C "$cache/debootstrap" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$cache/debootstrap"
    echo "package: debootstrap took $(($(date +%s) - t0)) s"
fi

# fresh_chroot: a new system from the tarball, mounted, its package lists read.
fresh_chroot() {
    remove_chroot
    mkdir -p "$work"
    tar -C "$work" -xf "$base" || stop "cannot unpack $base"
    mount_chroot
    apt_ update >"$cache/update.log" 2>&1 || stop "apt-get update in the chroot failed: $(tail -n 3 "$cache/update.log")"
    mkdir -p "$work/debs"
    cp "$debs"/selk*.deb "$work/debs/"
}
# deb NAME: the package file of NAME as the chroot sees it.
deb() { local f; f=$(ls "$debs/$1"_*.deb | head -n 1); echo "/debs/${f##*/}"; }
installed() { in_chroot dpkg-query -W -f '${Package}\n' | sort; }
# added BEFORE AFTER: the package names in AFTER and not in BEFORE, one line.
added() { comm -13 <(echo "$1") <(echo "$2") | tr '\n' ' ' | sed 's/ $//'; }

# -- 1. What each package pulls into a fresh system.
fresh_chroot
before=$(installed)
apt_ install "$(deb selk)" >"$cache/install.log" 2>&1 || stop "apt-get install ./selk_*.deb failed: $(tail -n 5 "$cache/install.log")"
after=$(installed)
new=$(added "$before" "$after")
[ "$new" = selk ] && pass "apt-get install ./selk_*.deb adds selk alone" ||
    fail "apt-get install ./selk_*.deb adds: $new"

in_chroot selk --output=/tmp/may.png 9305 >/dev/null 2>"$cache/selk.err" || fail "selk --output failed: $(cat "$cache/selk.err")"
if [ ! -x "$image_compare" ]; then
    echo "SKIP: the page is not compared with $golden: no $image_compare (build the tests, or name the build directory)"
elif difference=$("$image_compare" "$golden" "$work/tmp/may.png" --name=chroot-may_1993 --failures="$cache/failures" 2>&1); then
    pass "selk --output in the chroot writes the golden page of May 1993"
else
    fail "selk --output in the chroot differs from $golden: $difference"
fi

before=$after
apt_ install "$(deb selk-terminal)" >"$cache/install.log" 2>&1 || stop "apt-get install ./selk-terminal_*.deb failed"
after=$(installed)
new=$(added "$before" "$after")
if [[ " $new " == *" selk-terminal "* && " $new " == *" libchafa0 "* ]] &&
    ! grep -Eq 'sdl|x11|xcb|wayland|pulse|asound|mesa|gbm|drm' <<<"$new"; then
    pass "selk-terminal adds chafa and its libraries only: $new"
else
    fail "selk-terminal adds: $new"
fi
before=$after
apt_ install "$(deb selk-window)" >"$cache/install.log" 2>&1 || stop "apt-get install ./selk-window_*.deb failed"
after=$(installed)
new=$(added "$before" "$after")
[[ " $new " == *" selk-window "* && " $new " == *" libsdl2-2.0-0 "* ]] &&
    pass "selk-window adds SDL2 ($(wc -w <<<"$new") packages)" || fail "selk-window adds: $new"

# -- 2. Using it, and taking it away again.
fresh_chroot
apt_ install --no-install-recommends tmux man-db bash-completion fish appstream >"$cache/install.log" 2>&1 ||
    stop "cannot install tmux, man-db, bash-completion, fish and appstream in the chroot: $(tail -n 3 "$cache/install.log")"
# Every file, link and directory but the package system's own records, caches and logs, and the
# backups that the shadow tools leave when a dependency adds or removes a system user.
files() {
    (cd "$work" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
        -o -path ./run -o -path ./debs -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt \
        -o -path ./var/lib/dpkg -o -path ./root \) -prune -o \
        ! -path './etc/*shadow-' ! -path './etc/passwd-' ! -path './etc/group-' -print | LC_ALL=C sort)
}
files >"$cache/files-before"
apt_ install "$(deb selk)" "$(deb selk-terminal)" "$(deb selk-window)" \
    >"$cache/install.log" 2>&1 || stop "apt-get install of the three packages failed"
files >"$cache/files-installed"
in_chroot dpkg -L selk selk-terminal selk-window | LC_ALL=C sort -u >"$cache/package-files"
echo "package: the packages put $(comm -13 "$cache/files-before" "$cache/files-installed" | wc -l) files and directories in place"

tmux_ new-session -d -s page -x 100 -y 32 "selk --display=terminal 9305; echo status \$?; sleep 30" ||
    stop "cannot start tmux in the chroot"
drawn=
for _ in $(seq 100); do
    screen=$(tmux_ capture-pane -p -t page 2>/dev/null)
    grep -q 1993 <<<"$screen" && grep -q 31 <<<"$screen" && { drawn=1; break; }
    sleep 0.1
done
if [ -n "$drawn" ]; then
    tmux_ send-keys -t page q
    for _ in $(seq 50); do
        tmux_ capture-pane -p -t page | grep -q '^status ' && break
        sleep 0.1
    done
    status=$(tmux_ capture-pane -p -t page | sed -n 's/^status \([0-9]*\)$/\1/p')
    [ "$status" = 0 ] && pass "selk --display=terminal draws May 1993 in tmux and a key ends it (status 0)" ||
        fail "selk --display=terminal in tmux ended with status '$status': $(tmux_ capture-pane -p -t page | tail -n 5)"
else
    fail "selk --display=terminal drew no page in tmux: $(tmux_ capture-pane -p -t page | head -n 8)"
fi
tmux_ kill-server 2>/dev/null

in_chroot sh -c 'MANWIDTH=80 man selk 2>&1' >"$cache/man.txt"
grep -q '^NAME' "$cache/man.txt" && grep -q 'selk - show a month as a calendar page' "$cache/man.txt" &&
    pass "man selk shows the page" || fail "man selk shows: $(head -n 5 "$cache/man.txt")"

# The completion as bash loads it on demand, from bash-completion's directory.
completion=$(in_chroot bash -c '
    . /usr/share/bash-completion/bash_completion
    _completion_loader selk
    COMP_WORDS=(selk --mo); COMP_CWORD=1; COMP_LINE="selk --mo"; COMP_POINT=${#COMP_LINE}
    $(complete -p selk | sed "s/.*-F \([^ ]*\) .*/\1/") selk --mo selk
    printf "%s\n" "${COMPREPLY[@]}"' 2>&1 | sort | tr '\n' ' ')
[ "$completion" = "--month= --months= " ] && pass "bash completes --mo to --month= and --months=" ||
    fail "bash completes --mo to '$completion'"
# fish finds the completion in its vendor directory by itself.
completion=$(in_chroot fish -c 'complete -C "selk --mo"' 2>&1 | cut -f1 | sort | tr '\n' ' ')
[ "$completion" = "--month= --months= " ] && pass "fish completes --mo to --month= and --months=" ||
    fail "fish completes --mo to '$completion'"

# The window package's AppStream entry: valid as installed, and in the catalogue appstream builds
# from the system's metainfo (what GNOME Software and KDE Discover read), with its desktop entry.
metainfo=$(in_chroot dpkg -L selk-window | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
if [ -z "$metainfo" ]; then
    fail "selk-window installs no AppStream metainfo"
else
    if in_chroot appstreamcli validate --no-net "$metainfo" >"$cache/appstream.log" 2>&1 &&
        ! grep -Eq '^ *[EW]:' "$cache/appstream.log"; then
        pass "appstreamcli validate ${metainfo##*/} is clean"
    else
        fail "appstreamcli validate ${metainfo##*/}: $(cat "$cache/appstream.log")"
    fi
    id=$(basename "$metainfo" .metainfo.xml)
    in_chroot appstreamcli refresh-cache --force >/dev/null 2>&1
    # The component as the catalogue holds it (appstreamcli dump writes its XML).
    in_chroot appstreamcli dump "$id" >"$cache/appstream-dump.log" 2>&1
    grep -q '<name>selk</name>' "$cache/appstream-dump.log" &&
        grep -q '<launchable type="desktop-id">selk.desktop</launchable>' "$cache/appstream-dump.log" &&
        pass "appstream's catalogue lists $id as the application selk, launched by selk.desktop" ||
        fail "appstreamcli dump $id: $(head -n 30 "$cache/appstream-dump.log")"
fi

apt_ remove selk selk-terminal selk-window >"$cache/remove.log" 2>&1 || fail "apt-get remove failed"
files >"$cache/files-removed"
left=$(comm -12 "$cache/files-removed" <(sed 's|^|.|' "$cache/package-files") |
    while read -r f; do [ -d "$work/$f" ] || echo "$f"; done)
[ -z "$left" ] && pass "apt-get remove leaves none of the packages' files" || fail "after apt-get remove: $left"
apt_ purge selk selk-terminal selk-window >>"$cache/remove.log" 2>&1
apt_ autoremove --purge >>"$cache/remove.log" 2>&1 || fail "apt-get autoremove --purge failed"
files >"$cache/files-after"
if cmp -s "$cache/files-before" "$cache/files-after"; then
    pass "after purge and autoremove the file system is as before ($(wc -l <"$cache/files-before") entries)"
else
    fail "purge and autoremove leave a difference: $(diff "$cache/files-before" "$cache/files-after" | head -n 20)"
fi
# (man-db keeps the page formatted by `man selk` in /var/cache/man until its daily clean-up: it
# is man-db's cache, as for every package's page.)
named=$(cd "$work" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./debs \
    -o -path ./var/cache/apt -o -path ./var/cache/man \) -prune -o -iname '*selk*' -print)
[ -z "$named" ] && pass "no file named for selk is left anywhere" || fail "left behind: $named"
in_chroot dpkg-query -W -f '${Package} ${db:Status-Abbrev}\n' 2>/dev/null | grep -q '^selk' &&
    fail "the package database still knows selk" || true
