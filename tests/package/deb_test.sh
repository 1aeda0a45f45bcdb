#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built morvane_VERSION_ARCH.deb without installing it: lintian
# finds no error, the files are exactly the expected ones, the menu entry
# opens the maps of the file type the package registers, Depends names the
# libraries the programs link, Recommends Qt's translations, and the
# unpacked programs run: an arm64 package's under qemu-user.
#   deb_test.sh DEB
set -euo pipefail
deb=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run=()
deb_arch=$(dpkg-deb --field "$deb" Architecture)
if [ "$deb_arch" != "$(dpkg --print-architecture)" ]; then
  [ "$deb_arch" = arm64 ] || fail "no way to run $deb_arch programs here"
  . "$repo/scripts/arm64.sh"
  run=("${arm64_run[@]}")
fi

# Every tag at every level is shown; only errors fail.
lintian --display-info --pedantic --display-experimental "$deb" >"$work/lintian" 2>/dev/null ||
  { cat "$work/lintian"; fail "lintian reports errors"; }
cat "$work/lintian"
count() { grep -c "^$1: " "$work/lintian" || true; }
echo "lintian: $(count E) errors, $(count W) warnings, $(count I) info, $(count P) pedantic," \
  "$(count X) experimental"

expected="usr/bin/morvane
usr/bin/morvane-cli
usr/share/applications/morvane.desktop
usr/share/doc/morvane/changelog.gz
usr/share/doc/morvane/copyright
usr/share/icons/hicolor/256x256/apps/morvane.png
usr/share/icons/hicolor/48x48/apps/morvane.png
usr/share/icons/hicolor/scalable/apps/morvane.svg
usr/share/man/man1/morvane-cli.1.gz
usr/share/man/man1/morvane.1.gz
usr/share/mime/packages/morvane.xml"
listed=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort)
[ "$listed" = "$expected" ] || { diff <(echo "$expected") <(echo "$listed"); fail "file list"; }
dpkg-deb --contents "$deb" | awk '$2 != "root/root" {exit 1}' || fail "files not owned by root"

dpkg-deb -x "$deb" "$work/root"
entry=$work/root/usr/share/applications/morvane.desktop
desktop-file-validate "$entry" || fail "the menu entry is not valid"
grep -q -x 'Exec=morvane %F' "$entry" || fail "the menu entry does not take files"
grep -q -x 'MimeType=application/x-polish-map;application/x-polish-map-gzip;' "$entry" ||
  fail "the menu entry names other types"
grep -q '<mime-type type="application/x-polish-map">' \
  "$work/root/usr/share/mime/packages/morvane.xml" || fail "no file type for the maps"

depends=$(dpkg-deb --field "$deb" Depends)
names=$(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  grep -q -x -F "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
recommends=$(dpkg-deb --field "$deb" Recommends)
[ "$recommends" = qt6-translations-l10n ] || fail "Recommends: $recommends"

cp "$repo/examples/sample.mp" "$work/sample.mp"
(cd "$work" && "${run[@]}" root/usr/bin/morvane-cli sample.mp >report) || fail "morvane-cli failed"
cmp "$work/report" "$repo/tests/golden/sample.log" || fail "the report differs from the golden one"
cmp "$work/sample.mp_out.mp" "$repo/tests/golden/sample.mp_out.mp" || fail "the map differs"
# The window's program loads its libraries and, without a display, says so.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${run[@]}" "$work/root/usr/bin/morvane" \
  2>"$work/window" || status=$?
[ "$status" = 1 ] && grep -q "cannot open the window" "$work/window" ||
  { cat "$work/window"; fail "morvane without a display: status $status"; }
zcat "$work/root/usr/share/man/man1/morvane-cli.1.gz" | grep -q '^\.Sh EXIT STATUS' ||
  fail "morvane-cli(1) is not the manual page"
echo "package: ok ($(basename "$deb"))"
