#!/usr/bin/env bash
# Installs the Debian 12 packages VKELTO needs, when any is missing.
#
#   scripts/deps.sh          what building and running the program needs (scripts/run.sh)
#   scripts/deps.sh --test   that, and what the tests, the fuzz harnesses, the packaging check
#                            and the benchmarks need (scripts/test.sh)
set -euo pipefail
# The editing component is built from Debian's source of QScintilla (scripts/qscintilla-source.sh
# gets it with apt-get) and changed with patch.
packages=(build-essential cmake ninja-build qt6-base-dev qt6-svg-dev libgl-dev libx11-dev patch)
if [ "${1:-}" = --test ]; then
  # Debian's own QScintilla, which the editor's tests are run against too; X servers and X
  # extensions for the tests that type and look at the screen; clang and LLVM for the fuzz
  # harnesses and the leak checker; clang-tidy for scripts/tidy.sh; the packaging check's tools;
  # nasm and DOSBox for the DOS programs the tests run; xdotool for the test that types into the
  # program and kills it; python3 for the check of the layers; the
  # monospaced fonts of usual desktops, a font that kerns and one with ASCII ligatures, for the
  # text placement test.
  packages+=(libqscintilla2-qt6-dev libxtst-dev libxdamage-dev xvfb xauth x11-utils
             fonts-dejavu-core fonts-noto-mono fonts-urw-base35 fonts-liberation fonts-firacode
             clang-format clang-tidy clang libclang-rt-14-dev llvm
             desktop-file-utils appstream shared-mime-info lintian man-db
             dosbox nasm xdotool python3)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
