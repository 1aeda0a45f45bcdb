#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a large report costs the Qt window: the window's scan (morvane-window-
# bench --scan: the form opened offscreen, one click, the report laid out and
# painted) over maps of one size that differ in their reports, timed in the
# same rounds with the order rotated each round:
#   empty  no mismatch at all
#   long   bench/run.sh's map: 100,000 mismatches with roads of every length
#   short  the same 100,000 mismatches, each road cut to two points
# It prints each map's median seconds and peak memory, and what each report
# costs beyond the empty run: the median over the rounds of the difference.
#
#   bash bench/window_report.sh [--size 1G] [--reps 7] [--mismatches 100000] [--seed 1]
#
# TMPDIR picks where the maps go (about 3 x SIZE); BUILD_DIR the build.
set -euo pipefail
cd "$(dirname "$0")/.."

size=1G reps=7 mismatches=100000 seed=1
usage="usage: bash bench/window_report.sh [--size 1G] [--reps 7] [--mismatches N] [--seed N]"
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
bash scripts/setup.sh
BUILD_DIR=$build bash scripts/build.sh >/dev/null
bench=$build/morvane-window-bench
make_map=$build/morvane-make-map
dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-window-report.XXXXXX")
trap 'rm -rf "$dir"' EXIT

maps=(empty long short)
make() {  # NAME OPTION...
  local name=$1
  shift
  echo "$name: $("$make_map" --size "$size" --seed "$seed" "$@" "$dir/$name.mp")"
}
make empty --mismatches 0
make long --mismatches "$mismatches"
make short --mismatches "$mismatches" --mismatch-points 2
for name in "${maps[@]}"; do
  report=$("$build/morvane-cli" --scan "$dir/$name.mp" | wc -c)
  echo "$name: report of $report bytes"
done

qt_env=(env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=default.warning=false)
mkdir -p "$dir/times" "$dir/rss"
run_one() {  # NAME: seconds and peak RSS (KiB) appended to times/NAME and rss/NAME
  local start=$EPOCHREALTIME
  /usr/bin/time -v -o "$dir/rss.now" "${qt_env[@]}" "$bench" --scan "$dir/$1.mp" >/dev/null
  local stop=$EPOCHREALTIME
  awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.4f\n", b - a }' >>"$dir/times/$1"
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/rss.now" >>"$dir/rss/$1"
}

# Once untimed, so that every map is in the page cache.
for name in "${maps[@]}"; do run_one "$name"; done
rm -f "$dir/times/"* "$dir/rss/"*
echo "load before the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 0; round < reps; ++round)); do
  for ((k = 0; k < ${#maps[@]}; ++k)); do run_one "${maps[$(((k + round) % ${#maps[@]}))]}"; done
done
echo "load after the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo
echo "the window's scan, $reps rounds"
printf '%-8s %10s %14s\n' map seconds "peak RSS MiB"
for name in "${maps[@]}"; do
  printf '%-8s %10.3f %14.1f\n' "$name" "$(median <"$dir/times/$name")" \
    "$(median <"$dir/rss/$name" | awk '{ print $1 / 1024 }')"
done
echo
printf '%-24s %10s %10s   %s\n' "beyond the empty run" seconds MiB "target: 0.5 s, 40 MiB"
for name in long short; do
  seconds=$(paste "$dir/times/$name" "$dir/times/empty" | awk '{ print $1 - $2 }' | median)
  mib=$(paste "$dir/rss/$name" "$dir/rss/empty" | awk '{ print ($1 - $2) / 1024 }' | median)
  awk -v n="$name" -v s="$seconds" -v m="$mib" 'BEGIN {
    printf "%-24s %10.3f %10.1f   %s\n", n " report", s, m, (s <= 0.5 && m <= 40) ? "met" : "NOT MET" }'
done
