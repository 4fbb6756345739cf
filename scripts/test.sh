#!/usr/bin/env bash
# Builds everything and runs every test: unit and offscreen Qt tests in a normal build and in an
# address + undefined sanitizer build, then the end-to-end tests on a virtual X server.
# Installs what it needs on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

# libqt6svg6 draws the PNG icons of the build and the packaged icon that the built-in one is
# compared with. pkg-config finds the X libraries: libxcb for the few requests Qt has no word
# for, the screen saver's and DPMS's for when nobody can see the clock. VL Gothic and DejaVu are
# the faces of the font tests that stand where IPAGothic is missing.
bash scripts/deps.sh g++ cmake ninja-build qt6-base-dev pkg-config libxcb1-dev \
  libxcb-screensaver0-dev libxcb-dpms0-dev fonts-ipafont-gothic libgtest-dev libgmock-dev \
  libbenchmark-dev libqt6svg6 fonts-vlgothic fonts-dejavu-core libwayland-dev wayland-protocols

# CTest gives each Qt test QT_QPA_PLATFORM=offscreen itself; the end-to-end tests need a real
# (virtual) X server, so the variable must not leak to them.
unset QT_QPA_PLATFORM
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOSHI_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

if [ -x tests/e2e/run.sh ]; then
  bash tests/e2e/run.sh build/src/hoshikaze
fi
