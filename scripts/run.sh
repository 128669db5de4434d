#!/usr/bin/env bash
# Builds VKELTO and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKELTO_TESTS=OFF -DVKELTO_BENCH=OFF
cmake --build build
exec build/vkelto "$@"
