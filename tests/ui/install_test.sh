#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` puts the programs, the menu entry, the icons and the
# manual pages where a Linux desktop and man look for them.
set -eu
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/morvane bin/morvane-cli share/applications/morvane.desktop \
    share/icons/hicolor/scalable/apps/morvane.svg share/icons/hicolor/48x48/apps/morvane.png \
    share/icons/hicolor/256x256/apps/morvane.png share/man/man1/morvane.1.gz \
    share/man/man1/morvane-cli.1.gz; do
  [ -e "$prefix/$file" ] || { echo "FAIL: $file is not installed"; exit 1; }
done
[ -x "$prefix/bin/morvane" ] || { echo "FAIL: bin/morvane cannot be run"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/morvane.desktop"
fi
echo "ok"
