#!/usr/bin/env bash
# Renders the program's icon at the sizes of the desktop's icon theme into data/icons/.
# Run it after changing src/resources/icons/vkelto.svg (needs rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" src/resources/icons/vkelto.svg -o "data/icons/vkelto-$size.png"
done
