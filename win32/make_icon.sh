#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes win32/morvane.ico from ui/icons/morvane.svg: one image for each size
# Windows asks for at 100 % to 200 % (window, taskbar, Explorer). Needs
# rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert.
#   bash win32/make_icon.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$size" -h "$size" ui/icons/morvane.svg -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
/usr/bin/convert "${pngs[@]}" win32/morvane.ico
echo "win32/morvane.ico: $(identify win32/morvane.ico | wc -l) images"
