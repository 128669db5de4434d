#!/usr/bin/env bash
# Runs the test suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in
# build-asan. A leak of the program's own code fails its test; allocations the system libraries
# keep until exit are suppressed by scripts/lsan.supp.
#
# This build uses Debian's QScintilla, as the TSan and fuzz builds do: the sanitizers watch the
# program's own code, the editing component is not compiled a second time, and the whole suite
# runs against the distribution's library too, which keeps the program building and working
# with it (the main build uses the component built from source).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
# Line tables are all a sanitizer's report and a failing test's backtrace need; full debug
# information doubles the time to compile each file.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DVKELTO_WERROR=ON -DVKELTO_SANITIZE=address,undefined -DVKELTO_BENCH=OFF \
      -DVKELTO_QSCINTILLA_FROM_SOURCE=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
   ctest --output-on-failure -j "$(nproc)")
