#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the engine, morvane-cli and their tests for Windows, runs them
# under Wine, and checks that morvane-cli.exe writes exactly what the Linux
# build (build/morvane-cli) writes. Needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build_dir=${WIN_BUILD_DIR:-build-win}
wine=/usr/lib/wine/wine64

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_UI=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j2

scratch=$(mktemp -d)
# A throwaway Wine setup, quiet, without offering to install .NET or a browser.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns the command line and file names into Unicode by the locale.
export LC_ALL=C.UTF-8
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The first start sets the prefix up and talks about it; keep that apart.
"$wine" wineboot --init >/dev/null 2>&1
echo "windows: engine and CLI tests under Wine"
"$wine" "$build_dir/tests/morvane_tests.exe" --gtest_brief=1

# Ctrl-C reaches a program only through a console: wineconsole gives one,
# and needs a display for it.
echo "windows: Ctrl-C in the middle of a large map"
windows_path() { echo "Z:${1//\//\\}"; }
interrupt_report=$scratch/interrupt-report
# Wine's processes leave with the display; the next step starts them again.
xvfb-run -a bash -c '"$1" wineconsole "$2" "$3" "$4"; /usr/lib/wine/wineserver -k' - "$wine" \
  "$(windows_path "$repo/$build_dir/tests/morvane_interrupt_test.exe")" \
  "$(windows_path "$repo/$build_dir/morvane-cli.exe")" "$(windows_path "$interrupt_report")" || true
cat "$interrupt_report" 2>/dev/null || echo "windows: the interrupt test did not run" >&2
grep -qx passed "$interrupt_report"

# Runs both tools with the same arguments on a copy of the sample map named
# $1, each in its own folder: files, stdout, stderr and exit status must agree
# byte for byte.
same_as_linux() {
  local name=$1
  shift
  local side
  for side in linux windows; do
    mkdir "$scratch/$side"
    cp examples/sample.mp "$scratch/$side/$name"
  done
  local status=0
  (cd "$scratch/linux" && "$repo/build/morvane-cli" "$@" >stdout 2>stderr) || status=$?
  echo "$status" >"$scratch/linux/status"
  status=0
  (cd "$scratch/windows" && "$wine" "$repo/$build_dir/morvane-cli.exe" "$@" >stdout 2>stderr) ||
    status=$?
  echo "$status" >"$scratch/windows/status"
  if ! diff -r "$scratch/linux" "$scratch/windows"; then
    echo "windows: morvane-cli.exe $* differs from the Linux build" >&2
    exit 1
  fi
  rm -rf "$scratch/linux" "$scratch/windows"
}

echo "windows: morvane-cli.exe against build/morvane-cli"
same_as_linux sample.mp sample.mp
same_as_linux sample.mp --scan sample.mp
same_as_linux sample.mp --raw --types "0x6 0x42" sample.mp
same_as_linux дороги.mp дороги.mp
same_as_linux sample.mp missing.mp
same_as_linux sample.mp nowhere/sample.mp
same_as_linux sample.mp --bogus sample.mp
same_as_linux sample.mp sample.mp missing.mp sample.mp
echo "windows: passed"
