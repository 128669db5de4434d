#!/usr/bin/env bash
# Checks the formatting, runs clang-tidy over the sources, builds VKELTO with warnings as errors
# and runs the whole test suite, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# under LeakSanitizer, the threaded tests under ThreadSanitizer, the fuzz harnesses for a short
# run, and the packaging check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
# The code is kept formatted with the repository's .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKELTO_WERROR=ON
bash scripts/tidy.sh
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
# The editor's tests again with Debian's QScintilla, which the program can be built with too.
cmake -S . -B build-system -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKELTO_WERROR=ON \
      -DVKELTO_QSCINTILLA_FROM_SOURCE=OFF -DVKELTO_BENCH=OFF
mapfile -t editor_tests < <(cd tests/editor && ls tst_*.cpp | sed 's/\.cpp$//')
cmake --build build-system -j "$jobs" --target vkelto "${editor_tests[@]}"
(cd build-system && ctest --output-on-failure -j "$jobs" -R '^editor\.')
if [ "${VKELTO_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVKELTO_WERROR=ON \
        -DVKELTO_SANITIZE=address,undefined -DVKELTO_BENCH=OFF
  cmake --build build-asan -j "$jobs"
  # Qt and the system libraries keep allocations until exit; leaks are checked separately.
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs")
fi
[ "${VKELTO_SKIP_SANITIZERS:-0}" = 1 ] || bash scripts/lsan.sh
[ "${VKELTO_SKIP_SANITIZERS:-0}" = 1 ] || bash scripts/tsan.sh
bash scripts/fuzz.sh
bash scripts/package-check.sh build
