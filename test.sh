#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kvr731_install_missing

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKVR731_SANITIZE=ON -DKVR731_BENCH=OFF $(kvr731_cmake_launcher) >/dev/null
cmake --build build-test -j"$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
cd build-test
ctest --output-on-failure -j"$(nproc)"
