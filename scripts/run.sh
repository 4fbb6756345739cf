#!/usr/bin/env bash
# Builds the clock and starts it. Installs what it needs on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

# libqt6svg6 draws the icon theme's PNG icons when the whole build is made, and lets the window
# take the installed SVG icon. pkg-config finds the X libraries: libxcb for the few requests Qt
# has no word for, the screen saver's and DPMS's for when nobody can see the clock.
bash scripts/deps.sh g++ cmake ninja-build qt6-base-dev pkg-config libxcb1-dev \
  libxcb-screensaver0-dev libxcb-dpms0-dev fonts-ipafont-gothic libqt6svg6
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOSHI_TESTS=OFF >/dev/null
cmake --build build --target hoshikaze
exec ./build/src/hoshikaze "$@"
