#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every source file of the program (src/,
# not the tests nor QScintilla's source), in parallel, through the compile database of the build
# folder (build, configured here when it is not yet). Prints each finding once, also one in a
# header that several files include, and fails when there is any.
#
#   scripts/tidy.sh                  every file of src/
#   scripts/tidy.sh FILE...          only these files
#   TIDY_JOBS=N scripts/tidy.sh      N at a time (default: one per processor)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build
# Configuring again keeps an existing folder's settings and brings its compile database up to
# date with the files the sources list.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKELTO_WERROR=ON > /dev/null
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'src/*.cpp')
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# The compile commands are GCC's; clang-tidy's own compiler ignores the warnings it lacks.
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "${TIDY_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet --header-filter="^$root/src/" \
        --extra-arg=-Wno-unknown-warning-option > "$report" 2> /dev/null || status=$?
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' "$report" | sed "s|^$root/||" |
           sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "clang-tidy: $(echo "$findings" | wc -l) finding(s)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  # No finding, yet clang-tidy failed: the file did not parse, for example.
  cat "$report" >&2
  exit 1
fi
echo "clang-tidy: no findings in ${#files[@]} file(s)"
