#!/usr/bin/env bash
# Builds the clock and starts it. Installs what it needs on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

# pkg-config finds the screen saver's and DPMS's X libraries, which tell when nobody can see
# the clock.
bash scripts/deps.sh g++ cmake ninja-build qt6-base-dev fonts-ipafont-gothic pkg-config \
  libxcb-screensaver0-dev libxcb-dpms0-dev
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOSHI_TESTS=OFF >/dev/null
cmake --build build --target hoshikaze
exec ./build/src/platform/qt/hoshikaze "$@"
