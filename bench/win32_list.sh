#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows window's list of a run's mismatches under Wine on a virtual X
# server: cross-builds morvane-win32-list-bench and times, in one process,
# the engine's table alone and the list window over the same 100,000 kept
# mismatches (--rows to change): opening, a sort both ways, a kind hidden,
# a search; then the memory the open list costs beyond the run (see the
# program's header). Fails, saying so, where the cross compiler, Wine or
# Xvfb is missing.
#
#   bash bench/win32_list.sh [--rows 100000] [--reps 5]
#
# WIN_BUILD_DIR picks the cross build (default build-win/).
set -euo pipefail
cd "$(dirname "$0")/.."

args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rows | --reps) args+=("$1" "$2"); shift 2 ;;
    *) echo "usage: bash bench/win32_list.sh [--rows N] [--reps N]" >&2
       exit 2 ;;
  esac
done

. scripts/headless.sh
find_wine
for tool in x86_64-w64-mingw32-g++-posix Xvfb; do
  if ! command -v "$tool" >/dev/null; then
    echo "win32 list: $tool is missing (bash scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

build=${WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target morvane-win32-list-bench >/dev/null

dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-win32-list.XXXXXX")
pids=()
trap 'stop_background; rm -rf "$dir"' EXIT
start_wine "$dir"
"$wine" "$build/morvane-win32-list-bench.exe" "${args[@]}"
