#!/bin/bash
# cmake --install into a scratch prefix: every file where Debian looks for it, the man page
# naming the module directory the modules were really put in and the documentation directory,
# saying how the program is really linked (and mandoc -Tlint clean), the
# desktop entry valid, its AppStream metainfo valid with the tree (appstreamcli validate-tree)
# and its newest release the program's version, dated as debian/changelog dates it, the icon a PNG, and the installed program finding its modules (only in
# the directory the man page names).
#
#   install.sh BUILD-DIRECTORY
set -u
build=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/selk-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || fail "cmake --install failed: $(cat "$work/log")"

for file in bin/selk share/man/man1/selk.1 share/bash-completion/completions/selk \
            share/zsh/vendor-completions/_selk share/fish/vendor_completions.d/selk.fish \
            share/applications/selk.desktop share/icons/hicolor/128x128/apps/selk.png; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)
[ "$(wc -w <<<"$metainfo")" = 1 ] || fail "not one AppStream metainfo file in share/metainfo: $metainfo"
pass "program, man page, completions, desktop entry, metainfo and icon installed"

# The modules, wherever the install put them, and the directory the man page names.
module=$(cd "$prefix" && find . -name 'selk-*.so' | head -n 1)
named=$(grep -A1 '^\.TP' "$prefix/share/man/man1/selk.1" | sed -n 's|^\.I \(.*\)/selk\\-window\.so$|\1|p')
[ -n "$named" ] || fail "the man page names no module directory"
if [ -n "$module" ]; then
    [ "$(realpath "$prefix/$(dirname "$module")")" = "$(realpath -m "$named")" ] ||
        fail "the modules are in $prefix/${module%/*}, the man page names $named"
    pass "the man page names the module directory the modules are in: $named"
    [ -x "$prefix/$(dirname "$module")/selk-show" ] || fail "no display program selk-show beside the modules"
    pass "the display program is installed beside the modules"
    env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/selk" --display=window 9305 </dev/null >/dev/null 2>"$work/err"
    grep -q 'not installed' "$work/err" && fail "the installed program does not find its modules: $(cat "$work/err")"
    pass "the installed program finds its modules"
    # A stray modules/ beside the installed program (a build tree's, or anyone's) is not looked at.
    mkdir -p "$prefix/bin/modules"
    for name in window terminal; do echo "not a module" >"$prefix/bin/modules/selk-$name.so"; done
    env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/selk" --display=window 9305 </dev/null >/dev/null 2>"$work/err"
    grep -q 'bin/modules' "$work/err" && fail "the installed program used a stray bin/modules: $(cat "$work/err")"
    grep -q 'cannot open a window' "$work/err" || fail "the installed window module was not used: $(cat "$work/err")"
    rm -r "$prefix/bin/modules"
    pass "a stray bin/modules beside the installed program is not used"
else
    [ "$named" = "$prefix/lib/selk" ] || [[ $named == "$prefix"/lib/*/selk ]] || fail "the man page names $named"
    pass "no module built; the man page names $named"
fi
grep -q '@' "$prefix/share/man/man1/selk.1" && fail "the man page holds an unfilled @NAME@"
# The documentation it points to is there: the README, docs/ and the licence.
doc_dir=$(grep -A1 '^The README and the notes of docs/' "$prefix/share/man/man1/selk.1" -A3 |
    sed -n 's|^\.IR \(.*\)/ ,$|\1|p')
[ -n "$doc_dir" ] || fail "the man page names no documentation directory"
for file in README.md LICENSE docs/usage.md docs/may-1993.png; do
    [ -f "$doc_dir/$file" ] || fail "the man page points to $doc_dir, which has no $file"
done
pass "the man page points to the documentation where it is installed: $doc_dir"
# How the program is linked, as the man page says.
if readelf -l "$prefix/bin/selk" | grep -q 'INTERP'; then linked=dynamically; else linked=statically; fi
grep -q "^itself is linked $linked" "$prefix/share/man/man1/selk.1" ||
    fail "selk is linked $linked, the man page says: $(grep '^itself is linked' "$prefix/share/man/man1/selk.1")"
pass "the man page says selk is linked $linked, as it is"

if command -v mandoc >/dev/null; then
    mandoc -Tlint -W warning "$prefix/share/man/man1/selk.1" >"$work/lint" 2>&1 || fail "mandoc -Tlint: $(cat "$work/lint")"
    [ ! -s "$work/lint" ] || fail "mandoc -Tlint: $(cat "$work/lint")"
    pass "mandoc -Tlint is clean"
fi
awk 'length($0) >= 80 { print; bad = 1 } END { exit bad }' "$prefix/share/man/man1/selk.1" ||
    fail "man page source lines of 80 columns or more"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/selk.desktop" >"$work/desktop" 2>&1 ||
        fail "desktop-file-validate: $(cat "$work/desktop")"
    [ ! -s "$work/desktop" ] || fail "desktop-file-validate: $(cat "$work/desktop")"
    pass "desktop-file-validate is clean"
fi
if command -v appstreamcli >/dev/null; then
    # No errors, no warnings (an info is a remark: the component id's domain is not a known one).
    appstreamcli validate-tree --no-net "$prefix" >"$work/appstream" 2>&1 || fail "appstreamcli: $(cat "$work/appstream")"
    grep -Eq '^ *[EW]:' "$work/appstream" && fail "appstreamcli: $(cat "$work/appstream")"
    pass "appstreamcli validate-tree is clean"
fi
# The newest release: the program's version, on the date of the changelog's entry for it.
release=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | head -n 1)
version=$("$prefix/bin/selk" --version | sed -n '1s/^selk //p')
[[ $release == "<release version=\"$version\" "* ]] || fail "the newest release is $release, the program is $version"
source_dir=$(realpath "$(dirname "$0")/../..")
if command -v dpkg-parsechangelog >/dev/null && [ -f "$source_dir/debian/changelog" ]; then
    [ "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)" = "$version" ] ||
        fail "debian/changelog's newest entry is not $version"
    dated=$(date -u -d "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Date)" +%F)
    [[ $release == *" date=\"$dated\"" ]] || fail "the newest release is $release, debian/changelog dates $version $dated"
fi
pass "the metainfo's newest release is $version, as the program and the changelog say"
grep -qx 'Exec=selk --browse --display=window' "$prefix/share/applications/selk.desktop" ||
    fail "the desktop entry does not browse in a window"
[ "$(head -c 8 "$prefix/share/icons/hicolor/128x128/apps/selk.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the icon is not a PNG"
pass "the icon is a PNG"
"$prefix/bin/selk" --output="$work/page.png" 9305 >/dev/null || fail "the installed program cannot write a page"
pass "the installed program writes a page"
