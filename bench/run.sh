#!/usr/bin/env bash
# Builds the benchmarks in the release build and prints their figures, one line each, with the
# platform each came from. They measure the program as it is built by default, with the editing
# component built from source (in build-bench); with --system-qscintilla, a build with the
# distribution's QScintilla (in build-bench-system). They run on an X server: the desktop's, else
# a private Xvfb when it is installed, else on the offscreen platform, which has no X selection and no real painting.
# Exits 0 when every figure is within its target, 1 naming those over it, 2 when a benchmark
# could not be built or did not run to its end.
set -uo pipefail
cd "$(dirname "$0")/.."
benches=(vkelto_bench vkelto_bench_view vkelto_bench_outside vkelto_bench_editor vkelto_bench_build vkelto_bench_search vkelto_bench_symbols)
if [ "${1:-}" = --system-qscintilla ]; then
  dir=build-bench-system from_source=OFF
  echo "editing component: the system's QScintilla"
else
  dir=build-bench from_source=ON
  echo "editing component: QScintilla built from source with the faster text measuring"
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVKELTO_QSCINTILLA_FROM_SOURCE="$from_source" >/dev/null || exit 2
cmake --build "$dir" --target "${benches[@]}" >/dev/null || { echo "the benchmarks do not build" >&2; exit 2; }

run() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  elif command -v xvfb-run >/dev/null; then
    xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
  else
    QT_QPA_PLATFORM=offscreen "$@"
  fi
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
broken=()
for bench in vkelto_bench "vkelto_bench workspace" vkelto_bench_view vkelto_bench_outside vkelto_bench_editor vkelto_bench_build vkelto_bench_search vkelto_bench_symbols; do
  read -r -a command <<<"$bench"
  run "$dir/${command[0]}" "${command[@]:1}" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2) |
    tee -a "$out"
  status=${PIPESTATUS[0]}
  [ "$status" -gt 1 ] && broken+=("$bench (exit $status)")
done

over=$(grep 'over target' "$out" | sed -e 's/ \{2,\}.*//')
if [ ${#broken[@]} -gt 0 ]; then
  printf 'did not run to its end: %s\n' "${broken[@]}" >&2
  exit 2
fi
if [ -n "$over" ]; then
  echo "over target:" >&2
  echo "$over" | sed 's/^/  /' >&2
  exit 1
fi
echo "every figure is within its target"
