#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pass against the cost of reading and copying the file, on a generated
# map: builds, generates the map once into a temporary folder, warms the page
# cache, then times every contender in turn, REPS rounds with the order
# rotated each round, and prints medians, ratios and peak memory.
#
#   bash bench/run.sh [--size 1G] [--reps 5] [--mismatches 100000] [--seed 1]
#                     [--micro] [--keep]
#
# TMPDIR picks where the map goes (it needs about 4 x SIZE free); BUILD_DIR
# the build (default build/). --micro also runs the engine's micro-benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

size=1G reps=5 mismatches=100000 seed=1 micro=0 keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --mismatches) mismatches=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --micro) micro=1; shift ;;
    --keep) keep=1; shift ;;
    *) echo "usage: bash bench/run.sh [--size 1G] [--reps 5] [--mismatches N] [--seed N] [--micro] [--keep]" >&2
       exit 2 ;;
  esac
done

build=${BUILD_DIR:-build}
bash scripts/setup.sh
BUILD_DIR=$build bash scripts/build.sh >/dev/null
cli=$build/morvane-cli
make_map=$build/morvane-make-map

dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-bench.XXXXXX")
[ "$keep" = 1 ] || trap 'rm -rf "$dir"' EXIT
map=$dir/map.mp
types="0x0 0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x0a 0x1b 0x42"

echo "map: $("$make_map" --size "$size" --seed "$seed" --mismatches "$mismatches" "$map")"

# The awk baseline gets the tool's messages in the map's code page.
cp1251() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251; }
awk_args=(mawk -v "types=$types" -v name=map.mp_out.mp
  -v "coords=$(cp1251 ' Координати: ')" -v "found=$(cp1251 'Найдено несовпадений: ')"
  -v "before=$(cp1251 'Полученый файл результата ')"
  -v "after=$(cp1251 ' необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция вернет строкам правильное местоположение. ')"
  -f bench/pass.awk)

# Once, untimed: the baseline does the same work as the tool.
"$cli" --raw "$map" >"$dir/cli.txt"
"${awk_args[@]}" -v "out=$dir/awk_out.mp" "$map" >"$dir/awk.txt"
if cmp -s "$dir/cli.txt" "$dir/awk.txt" && cmp -s "${map}_out.mp" "$dir/awk_out.mp"; then
  echo "check: the awk script and morvane-cli write the same report and map"
else
  echo "check: FAILED, the awk script and morvane-cli differ" >&2
  exit 1
fi
echo "report: $(tail -n 3 "$dir/cli.txt" | head -n 1 | iconv -f CP1251 -t UTF-8)"
rm -f "$dir/cli.txt" "$dir/awk.txt" "$dir/awk_out.mp" "${map}_out.mp"

# Contenders: name, where standard output goes, the command. Each runs
# directly under /usr/bin/time, with no shell in between.
names=() outs=() commands=()
add() {
  names+=("$1") outs+=("$2")
  shift 2
  commands+=("$(printf '%q ' "$@")")
}
add copy "$dir/copy.mp" cat "$map"
# cat copies inside the kernel (copy_file_range); dd shows what a copy through
# read and write, as the tool must make, costs.
add copy-rw /dev/null dd if="$map" of="$dir/copy.mp" bs=1M status=none
add transfer /dev/null "$cli" "$map"
add awk-transfer /dev/null "${awk_args[@]}" -v "out=$dir/awk_out.mp" "$map"
add read /dev/null wc -l "$map"
add scan /dev/null "$cli" --scan "$map"
add awk-scan /dev/null "${awk_args[@]}" -v out= "$map"
# The progress line: the same transfer with standard error on a terminal
# (script's), once showing the line and once with --quiet, so that the two
# differ in nothing else.
if command -v script >/dev/null; then
  add transfer-tty /dev/null script -qec "$(printf '%q ' "$cli" "$map") >/dev/null" /dev/null
  add transfer-tty-quiet /dev/null script -qec "$(printf '%q ' "$cli" --quiet "$map") >/dev/null" /dev/null
fi
# Hook for the window: a program that opens Form1 offscreen, lets OpenDialog1
# answer MAP, runs Button1Click once with Memo1 as the run log and exits when
# the handler returns. Timed like the others, against the CLI.
window_bench=$build/morvane-window-bench
if [ -x "$build/morvane" ] && [ -x "$window_bench" ]; then
  # Qt's warnings about the offscreen platform would only clutter the rounds.
  qt_env=(env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=default.warning=false)
  add window-transfer /dev/null "${qt_env[@]}" "$window_bench" "$map"
  add window-scan /dev/null "${qt_env[@]}" "$window_bench" --scan "$map"
else
  echo "window: not measured ($window_bench is not built)"
fi

cat "$map" >/dev/null
cat "$map" >/dev/null

# Peak resident memory in KiB, from /usr/bin/time -v's report.
peak_kib() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

# Times one contender: seconds and peak RSS (KiB) into times/NAME and rss/NAME.
mkdir -p "$dir/times" "$dir/rss"
run_one() {
  local i=$1
  eval "local -a argv=(${commands[$i]})"
  rm -f "$dir/copy.mp" "$dir/awk_out.mp" "${map}_out.mp"
  sync  # earlier outputs' write-back must not land in this one's time
  local start=$EPOCHREALTIME
  /usr/bin/time -v -o "$dir/rss.now" "${argv[@]}" >"${outs[$i]}"
  local stop=$EPOCHREALTIME
  awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.4f\n", b - a }' >>"$dir/times/${names[$i]}"
  peak_kib "$dir/rss.now" >>"$dir/rss/${names[$i]}"
}

count=${#names[@]}
for ((round = 0; round < reps; ++round)); do
  for ((k = 0; k < count; ++k)); do run_one $(((k + round) % count)); done
  echo "round $((round + 1))/$reps done"
done
rm -f "$dir/copy.mp" "$dir/awk_out.mp" "${map}_out.mp"

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak() { sort -g "$1" | tail -n 1; }
bytes=$(stat -c %s "$map")
declare -A med
echo
echo "map $bytes bytes, $reps rounds, seconds"
printf '%-16s %8s %8s %8s %7s %12s\n' contender median min max MB/s "peak RSS"
for name in "${names[@]}"; do
  med[$name]=$(median "$dir/times/$name")
  printf '%-16s %8.3f %8.3f %8.3f %7.0f %8.1f MiB\n' "$name" "${med[$name]}" \
    "$(sort -g "$dir/times/$name" | head -n 1)" "$(sort -g "$dir/times/$name" | tail -n 1)" \
    "$(awk -v b="$bytes" -v t="${med[$name]}" 'BEGIN { print b / t / 1e6 }')" \
    "$(awk -v k="$(peak "$dir/rss/$name")" 'BEGIN { print k / 1024 }')"
done

# ratio NAME A B LIMIT OP: prints A/B and whether it meets "OP LIMIT".
ratio() {
  awk -v label="$1" -v a="${med[$2]}" -v b="${med[$3]}" -v limit="$4" -v op="$5" 'BEGIN {
    r = a / b
    ok = (op == "<=") ? r <= limit : r >= limit
    printf "%-28s %7.2f   target %s %s   %s\n", label, r, op, limit, ok ? "met" : "NOT MET"
  }'
}
echo
ratio "transfer / copy" transfer copy 1.3 "<="
awk -v a="${med[transfer]}" -v b="${med[copy-rw]}" 'BEGIN { printf "%-28s %7.2f   (no target)\n", "transfer / copy-rw (dd)", a / b }'
ratio "scan / read (wc -l)" scan read 2 "<="
ratio "awk-transfer / transfer" awk-transfer transfer 10 ">="
ratio "awk-scan / scan" awk-scan scan 10 ">="
if [ -n "${med[transfer-tty]:-}" ]; then
  awk -v a="${med[transfer-tty]}" -v b="${med[transfer-tty-quiet]}" 'BEGIN {
    printf "%-28s %7.2f   (the progress line'"'"'s cost; no target)\n", "transfer-tty / -quiet", a / b }'
fi
if [ -n "${med[window-transfer]:-}" ]; then
  ratio "window-transfer / transfer" window-transfer transfer 1.3 "<="
  ratio "window-scan / scan" window-scan scan 1.3 "<="
fi
rss_limit=$((16 * 1024))
for name in transfer scan; do
  kib=$(peak "$dir/rss/$name")
  awk -v n="$name" -v k="$kib" -v l="$rss_limit" 'BEGIN {
    printf "%-28s %7.1f   target < 16 MiB   %s\n", "peak RSS " n " (MiB)", k / 1024, k < l ? "met" : "NOT MET" }'
done

# Memory with one very long line: it may take that line's size, no more.
rm -f "$dir/times/"* "$map"
long=$dir/long.mp
line_mib=50
"$make_map" --size 16M --seed "$seed" --long-line ${line_mib}M "$long" >/dev/null
/usr/bin/time -v -o "$dir/rss.now" "$cli" "$long" >/dev/null
kib=$(peak_kib "$dir/rss.now")
awk -v k="$kib" -v l="$(((16 + line_mib) * 1024))" -v m="$line_mib" 'BEGIN {
  printf "%-28s %7.1f   target < 16 MiB + %d MiB   %s\n", "peak RSS, " m " MiB line (MiB)", k / 1024, m, k < l ? "met" : "NOT MET" }'
rm -f "$long" "${long}_out.mp"

if [ "$micro" = 1 ] && [ -x "$build/morvane-engine-bench" ]; then
  echo
  "$build/morvane-engine-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi
