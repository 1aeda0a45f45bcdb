#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows release, dist/morvane-<version>-win64.zip (or into
# OUT_DIR): morvane.exe, morvane-cli.exe, README.txt (the guide for Windows
# users, packaging/windows/README.txt) and LICENSE.txt, side by side, the
# texts with Windows line ends. Cross-built here in Release mode into build-win-release/ (or
# RELEASE_BUILD_DIR, used as it is when already configured). Needs what
# scripts/setup.sh installs.
#   bash scripts/release-windows.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-dist}
build=${RELEASE_BUILD_DIR:-build-win-release}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j2 --target morvane morvane-cli >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=morvane-$version-win64

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
for program in morvane.exe morvane-cli.exe; do
  # Without the debugging symbols: a tenth of the size.
  x86_64-w64-mingw32-strip -o "$staging/$program" "$build/$program"
done
# Both open with a double click in Notepad, line ends and all.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$staging/README.txt"
sed -e 's/$/\r/' LICENSE >"$staging/LICENSE.txt"
mkdir -p "$out"
zip=$(cd "$out" && pwd)/$name.zip
rm -f "$zip"
(cd "$staging" && cmake -E tar cf "$zip" --format=zip morvane.exe morvane-cli.exe README.txt LICENSE.txt)
echo "release: $out/$name.zip"
