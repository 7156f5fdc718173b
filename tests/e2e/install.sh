#!/bin/bash
# cmake --install into a scratch prefix: every file where Debian looks for it, the man page
# naming the module directory the modules were really put in (and mandoc -Tlint clean), the
# desktop entry valid, the icon a PNG, and the installed program finding its modules (only in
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
            share/zsh/vendor-completions/_selk share/applications/selk.desktop \
            share/icons/hicolor/128x128/apps/selk.png; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
pass "program, man page, completions, desktop entry and icon installed"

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
grep -qx 'Exec=selk --browse --display=window' "$prefix/share/applications/selk.desktop" ||
    fail "the desktop entry does not browse in a window"
[ "$(head -c 8 "$prefix/share/icons/hicolor/128x128/apps/selk.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the icon is not a PNG"
pass "the icon is a PNG"
"$prefix/bin/selk" --output="$work/page.png" 9305 >/dev/null || fail "the installed program cannot write a page"
pass "the installed program writes a page"
