#!/usr/bin/env bash
# Installs the Debian 12 packages VKELTO needs to build and test, when any is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev qt6-svg-dev libqscintilla2-qt6-dev libgl-dev libx11-dev libxtst-dev libxdamage-dev
          xvfb xauth clang-format clang libclang-rt-14-dev llvm
          desktop-file-utils appstream shared-mime-info x11-utils lintian man-db
          dosbox nasm curl ca-certificates patch)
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
