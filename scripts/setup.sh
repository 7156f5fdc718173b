#!/usr/bin/env bash
# Installs the Debian packages selk needs when they are missing, then configures and builds.
#   scripts/setup.sh run    what the program needs to build and show its page
#   scripts/setup.sh test   that, plus what the tests, the sanitizer build, the fuzzers, the
#                           benchmarks and the Debian packages' test need
#   scripts/setup.sh bench  that, plus the tools bench/compare_tools.sh measures against
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

profile=${1:-run}
# tzdata: the zones --at reads its local hour in, and the zones the tests fix.
packages=(build-essential cmake pkg-config libdeflate-dev libfreetype-dev xfonts-shinonome
          libsdl2-dev libchafa-dev tzdata)
if [[ $profile == test || $profile == bench ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev liberfa-dev clang libclang-rt-dev
             libpng-dev xvfb xauth xdotool x11-apps x11-utils imagemagick tmux strace qemu-user
             mandoc desktop-file-utils
             kitty konsole mlterm xterm foot weston libgl1-mesa-dri python3-pil python3-numpy
             debhelper lintian debootstrap zsh fish appstream
             chromium firefox-esr python3-websocket python3-icalendar poppler-utils)
fi
if [[ $profile == bench ]]; then
  packages+=(hyperfine ncal pcal ghostscript valgrind time python3)
fi

install_missing setup "${packages[@]}"

jobs=${SELK_JOBS:-$(nproc)}  # SELK_JOBS=N: build with N jobs, as scripts/test.sh takes it
tests=ON; [[ $profile == run ]] && tests=OFF
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELK_BUILD_TESTS=$tests \
      -DSELK_BUILD_BENCHMARKS=$tests >/dev/null
cmake --build build -j "$jobs"
if [[ $profile == test ]]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSELK_SANITIZE=ON >/dev/null
  cmake --build build-sanitize -j "$jobs"
fi
