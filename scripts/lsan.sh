#!/usr/bin/env bash
# Runs the test suite under LeakSanitizer, in the AddressSanitizer build that scripts/test.sh
# makes (build-asan). A leak of the program's own code fails its test; allocations the system
# libraries keep until exit are suppressed by scripts/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVKELTO_WERROR=ON \
      -DVKELTO_SANITIZE=address,undefined -DVKELTO_BENCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
   ctest --output-on-failure -j "$(nproc)")
