#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows window's run over a map with a large report, under Wine on a
# virtual X server: cross-builds morvane-win32-window-bench and times, in one
# process, the pass alone, a bare edit box given the whole report (and with
# --memo rich or both, the rich edit control given it), and a click on
# Button1 of the real form (see the program's header). By default
# the map has 100,000 two-point streets whose address differs from their
# label; --size makes one with bench/'s generator instead (its coordinate
# lines, and so the report's, are far longer). Fails, saying so, where the
# cross compiler, Wine or Xvfb is missing.
#
#   bash bench/win32_window.sh [--lines 100000 | --size 64M [--mismatches 100000]]
#                              [--reps 5] [--scan] [--memo edit|rich|both]
#
# WIN_BUILD_DIR picks the cross build (default build-win/), TMPDIR the map's
# folder.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=100000 size="" mismatches=100000 reps=5 scan=() memo=edit
while [ $# -gt 0 ]; do
  case "$1" in
    --lines) lines=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --mismatches) mismatches=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --scan) scan=(--scan); shift ;;
    --memo) memo=$2; shift 2 ;;
    *) echo "usage: bash bench/win32_window.sh [--lines N | --size 64M [--mismatches N]] [--reps N] [--scan] [--memo edit|rich|both]" >&2
       exit 2 ;;
  esac
done

. scripts/headless.sh
find_wine
for tool in x86_64-w64-mingw32-g++-posix Xvfb; do
  if ! command -v "$tool" >/dev/null; then
    echo "win32 window: $tool is missing (bash scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

build=${WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target morvane-win32-window-bench morvane-make-map >/dev/null

dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-win32-bench.XXXXXX")
pids=()
trap 'stop_background; rm -rf "$dir"' EXIT
start_wine "$dir"
map=(--lines "$lines")
if [ -n "$size" ]; then
  echo "map: $("$wine" "$build/morvane-make-map.exe" --size "$size" --seed 1 \
    --mismatches "$mismatches" "$dir/map.mp")"
  map=("$dir/map.mp")
fi
"$wine" "$build/morvane-win32-window-bench.exe" --reps "$reps" "${scan[@]}" --memo "$memo" \
  "${map[@]}"
