#!/usr/bin/env bash
# Runs the tests of the code that starts threads under ThreadSanitizer, in build-tsan: Find in
# Files and Find File walk folders on a worker thread (FolderSearch in FileSearch.cpp), driven
# by the Find in Files dialog and the find bar; the recovery writer keeps its file on a thread
# of its own (RecoveryWriter). A race in the program's own code fails its test;
# scripts/tsan.supp holds reports that lie wholly inside Qt. The symbol index hands its reads to
# a QThreadPool, whose queue Debian's Qt guards with futexes ThreadSanitizer does not see: every
# hand-over would be reported as a race, so its tests are not run here.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tsan
# Tests whose code runs those threads; when another part starts threads, add its tests here.
tests=(tst_findinfiles tst_findbar tst_recoverywriter)
# Debian's QScintilla is used as Qt is: neither is built with ThreadSanitizer, and the editing
# component starts no thread, so building it again would only cost time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKELTO_WERROR=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DVKELTO_SANITIZE=thread -DVKELTO_BENCH=OFF -DVKELTO_QSCINTILLA_FROM_SOURCE=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target vkelto "${tests[@]}"
pattern="^[a-z]+\.($(IFS='|'; echo "${tests[*]}"))\$"
(cd "$build" && TSAN_OPTIONS="suppressions=$PWD/../scripts/tsan.supp:second_deadlock_stack=1" \
   ctest --output-on-failure -j "$(nproc)" -R "$pattern")
