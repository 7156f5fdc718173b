#!/usr/bin/env bash
# Builds the page in a web browser: the page code compiled to WebAssembly with Debian's
# emscripten, written as one self-contained file, build-web/selk.html (it works from file://),
# and the site for a web server, build-web/site/ (the page as index.html, its manifest, icons and
# service worker). The font ROM generator and the Moon icon come from the native build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

# node-acorn: emscripten's JavaScript optimizer reads it from Debian's node modules; node-terser
# minifies the page's scripts and zopfli packs its module. The rest is for the native build of the
# font ROM generator.
packages=(emscripten node-acorn node-terser zopfli build-essential cmake pkg-config libdeflate-dev libfreetype-dev
          xfonts-shinonome)
install_missing web "${packages[@]}"
export NODE_PATH=/usr/share/nodejs
# emcc 3.1.6's tools fail under the built-in fetch of newer node.
if node --no-experimental-fetch -e '' 2>/dev/null; then export NODE_OPTIONS=--no-experimental-fetch; fi

jobs=${SELK_JOBS:-$(nproc)}  # SELK_JOBS=N: build with N jobs, as scripts/setup.sh takes it
((jobs > 8)) && jobs=8
host=${SELK_HOST_BUILD:-build}
[[ -f $host/CMakeCache.txt ]] || cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELK_BUILD_TESTS=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target font_rom_gen selk_icon >/dev/null
host=$(cd "$host" && pwd)

# The only glyphs the page draws (the rest of the ROM is left out of it): the space and the
# digits, and of JIS X 0208 the heading's 年 and 月 and the weekday row's 日 曜 月 火 水 木 金 土.
keep_half=20,30,31,32,33,34,35,36,37,38,39
keep_jis=472F,376E,467C,4D4B,3250,3F65,4C5A,3662,455A

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DSELK_BUILD_TESTS=OFF \
  -DSELK_HOST_FONT_ROM_GEN="$host/tools/font_rom_gen" -DSELK_HOST_MOON_ICON="$host/share/selk.png" \
  -DSELK_FONT_ROM_KEEP_HALF=$keep_half -DSELK_FONT_ROM_KEEP_JIS=$keep_jis >/dev/null
cmake --build build-web -j "$jobs"
printf 'web: build-web/selk.html, %s bytes, %s gzip'"'"'d\n' "$(stat -c %s build-web/selk.html)" \
  "$(gzip -9 -c build-web/selk.html | wc -c)"
