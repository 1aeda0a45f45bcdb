#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` puts the programs, the menu entry, the icons, the maps'
# file types and the manual pages where a Linux desktop and man look for
# them, and a file manager offers the window for a map.
set -eu
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/morvane bin/morvane-cli share/applications/morvane.desktop \
    share/icons/hicolor/scalable/apps/morvane.svg share/icons/hicolor/48x48/apps/morvane.png \
    share/icons/hicolor/256x256/apps/morvane.png share/man/man1/morvane.1.gz \
    share/man/man1/morvane-cli.1.gz share/mime/packages/morvane.xml; do
  [ -e "$prefix/$file" ] || { echo "FAIL: $file is not installed"; exit 1; }
done
[ -x "$prefix/bin/morvane" ] || { echo "FAIL: bin/morvane cannot be run"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/morvane.desktop"
fi
# The desktop's own tools over the installed files alone: which type a map's
# name gives, and which program opens that type (it must be on PATH).
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"
if command -v gio >/dev/null && command -v update-desktop-database >/dev/null; then
  update-desktop-database "$prefix/share/applications"
  printf '[IMG ID]\r\n' >"$prefix/roads.MP"
  printf '[IMG ID]\r\n' | gzip >"$prefix/roads.mp.gz"
  desktop() {
    env PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$prefix/none" XDG_DATA_DIRS="$prefix/share" \
      XDG_CONFIG_HOME="$prefix/none" XDG_CONFIG_DIRS="$prefix/none" "$@"
  }
  for pair in roads.MP:application/x-polish-map roads.mp.gz:application/x-polish-map-gzip; do
    file=${pair%%:*} type=${pair#*:}
    got=$(desktop gio info -a standard::content-type "$prefix/$file" | sed -n 's/.*content-type: //p')
    [ "$got" = "$type" ] || { echo "FAIL: $file is $got, not $type"; exit 1; }
    desktop gio mime "$type" | grep -q -x $'\tmorvane.desktop' ||
      { echo "FAIL: nothing offers morvane for $type"; desktop gio mime "$type"; exit 1; }
  done
fi
echo "ok"
