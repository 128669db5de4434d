#!/usr/bin/env bash
# Builds the benchmarks in the release build and prints their figures, one line each.
# On a desktop they run on its display; otherwise under Xvfb when it is installed, else on the
# offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vkelto_bench >/dev/null
benches=(build/vkelto_bench)
for extra in build/vkelto_bench_editor build/vkelto_bench_build; do
  if cmake --build build --target "$(basename "$extra")" >/dev/null 2>&1; then
    benches+=("$extra")
  fi
done
run() {
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$@"
  elif command -v xvfb-run >/dev/null; then
    xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
  else
    QT_QPA_PLATFORM=offscreen "$@"
  fi
}
for bench in "${benches[@]}"; do
  run "$bench" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
done
