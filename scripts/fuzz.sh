#!/usr/bin/env bash
# Builds the fuzz harnesses with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each over its corpus in fuzz/corpus/<reader>/.
#
#   scripts/fuzz.sh                 a short fixed number of runs per harness (as CI does)
#   FUZZ_RUNS=100000 scripts/fuzz.sh    that many runs per harness
#   scripts/fuzz.sh --long          each harness for FUZZ_SECONDS (default 600) seconds
#   scripts/fuzz.sh [--long] NAME   only the harness fuzz_NAME
#
# New inputs a run discovers go to build-fuzz/found/<reader>/; a crash leaves its input in
# build-fuzz/crashes/ and stops the script with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

long=0
only=""
for argument in "$@"; do
  case "$argument" in
    --long) long=1 ;;
    *) only="$argument" ;;
  esac
done

build=build-fuzz
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVKELTO_FUZZ=ON -DVKELTO_SANITIZE=address,undefined \
      -DVKELTO_TESTS=OFF -DVKELTO_BENCH=OFF -DVKELTO_QSCINTILLA_FROM_SOURCE=OFF \
      > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
# The harnesses feed the program's own readers, so Debian's QScintilla serves them and the
# editing component is not compiled once more; only the harnesses are built.
mapfile -t harnesses < <(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]}"

if [ "$long" = 1 ]; then
  limit=(-max_total_time="${FUZZ_SECONDS:-600}")
else
  limit=(-runs="${FUZZ_RUNS:-2000}")
fi

mkdir -p "$build/crashes"
status=0
for harness in "$build"/fuzz/fuzz_*; do
  [ -f "$harness" ] && [ -x "$harness" ] || continue
  name=${harness##*/fuzz_}
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  corpus=fuzz/corpus/$name
  found=$build/found/$name
  mkdir -p "$corpus" "$found"
  echo "== fuzz_$name"
  # Qt keeps caches (fonts, settings) for the whole run; those are not leaks of the reader.
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       QT_QPA_PLATFORM=offscreen \
       "$harness" "${limit[@]}" -max_len=65536 -timeout=20 -print_final_stats=1 \
         -artifact_prefix="$build/crashes/$name-" "$found" "$corpus" \
         > "$build/fuzz_$name.log" 2>&1; then
    tail -n 60 "$build/fuzz_$name.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz_$name.log" || true
  fi
done
exit $status
