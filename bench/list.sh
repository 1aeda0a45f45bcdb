#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the list of the Qt window's last run costs at 100,000 mismatches:
# morvane-list-bench runs the window's scan over a map holding them, then
# opens the list, sorts and filters it, offscreen, and prints the median of
# each step beside the run's own time, and the memory beyond the run's.
#
#   bash bench/list.sh [--size 320M] [--reps 7] [--mismatches 100000] [--seed 1]
#
# TMPDIR picks where the map goes; BUILD_DIR the build.
set -euo pipefail
cd "$(dirname "$0")/.."

size=320M reps=7 mismatches=100000 seed=1
usage="usage: bash bench/list.sh [--size 320M] [--reps 7] [--mismatches N] [--seed N]"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --mismatches) mismatches=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done

build=${BUILD_DIR:-build}
BUILD_DIR=$build bash scripts/build.sh >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-list.XXXXXX")
trap 'rm -rf "$dir"' EXIT
echo "map: $("$build/morvane-make-map" --size "$size" --seed "$seed" --mismatches "$mismatches" \
  "$dir/map.mp")"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=default.warning=false \
  "$build/morvane-list-bench" --reps "$reps" "$dir/map.mp"
