#!/usr/bin/env bash
# Builds the Debian packages selk, selk-terminal and selk-window and the source package into
# build-deb/ and checks them with lintian (no errors, no warnings; its remarks are shown).
# Installs what it needs when it is missing: the package tools and the build dependencies that
# debian/control names.
#   scripts/package.sh                          build, run the tests that need no display
#   DEB_BUILD_OPTIONS=nocheck scripts/package.sh   build without the tests
#   SELK_JOBS=N                                 build with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-deb

. scripts/packages.sh
tools=(dpkg-dev debhelper lintian)
mapfile -t missing < <(missing_packages "${tools[@]}")
profiles=()
[[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]] && profiles=(-Pnocheck)
if ((${#missing[@]})) || ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
    echo "package: installing ${missing[*]} and the build dependencies"
    "${sudo[@]}" apt-get update -qq
    ((${#missing[@]})) && apt_install "${missing[@]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 build-dep -y -qq \
        "${profiles[@]}" --no-install-recommends "$root" >/dev/null
fi

# The version is set once, in CMakeLists.txt; the changelog must name it (debian/rules checks
# it too, for a dpkg-buildpackage run by hand).
version=$(sed -n 's/^project(selk VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -S Version)
if [[ $version != "$changelog_version" ]]; then
    echo "package: CMakeLists.txt sets version $version, debian/changelog names $changelog_version;" \
         "add a changelog entry (dch -v $version)" >&2
    exit 1
fi

# dpkg-buildpackage writes its packages beside the source tree, so it builds a copy in
# build-deb/: the files git knows of (as they are in the work tree), or the whole tree less the
# build directories where there is no git.
rm -rf "$out"
src=$out/selk-$version
mkdir -p "$src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        (cd "$root" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
        tar -C "$root" --null -T - -cf - | tar -C "$src" -xf -
else
    tar -C "$root" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$src" -xf -
fi

(cd "$src" && dpkg-buildpackage -us -uc -j"${SELK_JOBS:-$(nproc)}") >"$out/build.log" 2>&1 || {
    tail -n 60 "$out/build.log" >&2
    echo "package: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
}
rm -rf "$src"

changes=$(ls "$out"/selk_"$version"_*.changes)
lintian --display-info --fail-on error,warning "$changes" | tee "$out/lintian.log"
echo "package: built $(cd "$out" && ls ./*.deb | tr '\n' ' ')into $out"
