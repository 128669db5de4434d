#!/usr/bin/env bash
# Builds the benchmarks in the release build and prints their figures, one line each, with the
# platform each came from. They measure the program as it is built by default, with the editing
# component built from source (in build-bench); with --system-qscintilla, a build with the
# distribution's QScintilla (in build-bench-system). Each benchmark inside the program runs five
# times and each figure is the median of those runs, with the minimum and maximum; the figures
# from outside (keys through the X server, repaints seen as window damage) start VKELTO and each
# peer installed (Geany, Kate, Mousepad) five times in the same run and are ratios to the best
# peer. They run on an X server: the desktop's, else a private Xvfb with openbox as its window
# manager when they are installed, else on the offscreen platform, which has no X selection and
# no real painting.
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

runs=5
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  displays=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$displays" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$displays" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$displays")"
  rm -f "$displays"
  wm=
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
  fi
fi

run() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    QT_QPA_PLATFORM=offscreen "$@"
  fi
}

out=$(mktemp)
trap 'rm -f "$out"; [ -n "${xvfb:-}" ] && kill ${wm:-} "$xvfb" 2>/dev/null' EXIT
broken=()
for bench in vkelto_bench "vkelto_bench workspace" vkelto_bench_view vkelto_bench_outside vkelto_bench_editor vkelto_bench_build vkelto_bench_search vkelto_bench_symbols; do
  read -r -a command <<<"$bench"
  # The figures from outside take their five starts themselves.
  times=$runs
  [ "${command[0]}" = vkelto_bench_outside ] && times=1
  runout=$(mktemp)
  for _ in $(seq "$times"); do
    run "$dir/${command[0]}" "${command[@]:1}" >>"$runout" \
      2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
    status=$?
    if [ "$status" -gt 1 ]; then
      broken+=("$bench (exit $status)")
      break
    fi
  done
  python3 bench/medians.py <"$runout" | tee -a "$out"
  rm -f "$runout"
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
