#!/usr/bin/env bash
# Checks the formatting, runs clang-tidy over the sources, builds VKELTO with warnings as errors
# and runs the whole test suite, then again under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer with Debian's QScintilla, the threaded tests under ThreadSanitizer, the fuzz
# harnesses for a short run, and the packaging check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
# The code is kept formatted with the repository's .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
jobs=$(nproc)
# Line tables are all a failing test's backtrace needs; full debug information doubles the time
# to compile each file and to link each test. The code is the same as the shipped build's. The
# benchmarks are not built: nothing here runs them (bench/run.sh builds its own release copy).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKELTO_WERROR=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DVKELTO_BENCH=OFF
bash scripts/tidy.sh
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
# The sanitizer builds use Debian's QScintilla, so the suite also runs against it.
[ "${VKELTO_SKIP_SANITIZERS:-0}" = 1 ] || bash scripts/asan.sh
[ "${VKELTO_SKIP_SANITIZERS:-0}" = 1 ] || bash scripts/tsan.sh
bash scripts/fuzz.sh
bash scripts/package-check.sh build
