#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pass against the cost of reading and copying the file, on a generated
# map: builds, generates the map once into a temporary folder, checks that
# every contender that writes a map writes the same one, then times every
# contender in turn, REPS rounds in an order shuffled each round, and prints
# medians, minima, maxima, ratios (medians of each round's ratio) and peak
# memory.
#
#   bash bench/run.sh [--size 1G] [--reps 9] [--mismatches 100000] [--seed 1]
#                     [--baseline DIR] [--win-window] [--win-baseline SRC]
#                     [--micro] [--keep] [--only "NAME..."]
#
# TMPDIR picks where the map goes (it needs about 5 x SIZE free); BUILD_DIR
# the build (default build/), WIN_BUILD_DIR the Windows build (default
# build-win/; its morvane.exe and morvane-cli.exe are timed under Wine when
# they are there). --baseline DIR also times DIR's morvane-cli and
# morvane-window-bench, an earlier build, in the same rounds. --win-window
# also times morvane.exe's window under Wine (bench/win32_window.sh), and
# --win-baseline SRC the window of an earlier checkout SRC the same way.
# --micro also runs the engine's micro-benchmarks and the kinds' classifier
# alone (pairs of names a second). --only times the named
# contenders alone (and their re-runs), for a quick look at a few: its
# ratios and memory lines are those whose contenders were timed.
set -euo pipefail
cd "$(dirname "$0")/.."

size=1G reps=9 mismatches=100000 seed=1 micro=0 keep=0 baseline= win_window=0 win_baseline= only=
usage="usage: bash bench/run.sh [--size 1G] [--reps 9] [--mismatches N] [--seed N] [--baseline DIR] [--win-window] [--win-baseline SRC] [--micro] [--keep] [--only \"NAME...\"]"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --mismatches) mismatches=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --win-window) win_window=1; shift ;;
    --win-baseline) win_window=1 win_baseline=$(cd "$2" && pwd); shift 2 ;;
    --micro) micro=1; shift ;;
    --keep) keep=1; shift ;;
    --only) only=" $2 "; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done

build=${BUILD_DIR:-build}
win_build=${WIN_BUILD_DIR:-build-win}
bash scripts/setup.sh
BUILD_DIR=$build bash scripts/build.sh >/dev/null
cli=$build/morvane-cli
make_map=$build/morvane-make-map

dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-bench.XXXXXX")
wine_prefix=
cleanup() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
    rm -rf "$wine_prefix"
  fi
  [ "$keep" = 1 ] || rm -rf "$dir"
}
trap cleanup EXIT
map=$dir/map.mp
out=${map}_out.mp
# The same map gzip-compressed, as map makers keep theirs, and its output.
gz_map=$map.gz
gz_out=${map}_out.mp.gz
types="0x0 0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x0a 0x1b 0x42"

echo "map: $("$make_map" --size "$size" --seed "$seed" --mismatches "$mismatches" "$map")"
bytes=$(stat -c %s "$map")
if [ -z "$only" ] || [[ "$only" == *" gz-"* || "$only" == *" gunzip "* ]]; then
  gzip -c "$map" >"$gz_map"
  echo "gzip map: $(stat -c %s "$gz_map") bytes"
fi

# The awk baseline gets the tool's messages in the map's code page.
cp1251() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251; }
awk_args=(mawk -v "types=$types" -v name=map.mp_out.mp
  -v "coords=$(cp1251 ' Координати: ')" -v "found=$(cp1251 'Найдено несовпадений: ')"
  -v "before=$(cp1251 'Полученый файл результата ')"
  -v "after=$(cp1251 ' необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция вернет строкам правильное местоположение. ')"
  -f bench/pass.awk)

# Contenders: name, where standard output goes, the file it writes ("" for
# none), the command. Each runs directly under /usr/bin/time, with no shell in
# between. A contender that writes a file is timed twice: on a fresh output
# (NAME) and over the output of its own earlier run (NAME-rerun), the usual
# case for a user who runs the tool twice.
names=() outs=() writes=() commands=()
add() {
  case "$only" in
    "" | *" $1 "*) ;;
    *) return 0 ;;
  esac
  names+=("$1") outs+=("$2") writes+=("$3")
  shift 3
  commands+=("$(printf '%q ' "$@")")
}
add dd /dev/null "$dir/copy.mp" dd if="$map" of="$dir/copy.mp" bs=1M status=none
add plain-copy /dev/null "$dir/copy.mp" "$build/morvane-plain-copy" "$map" "$dir/copy.mp"
# The same through a new file renamed over the old one at the end, as the
# tool must replace an earlier output: its re-run is the tool's re-run floor.
add safe-copy /dev/null "$dir/copy.mp" "$build/morvane-plain-copy" --replace "$map" "$dir/copy.mp"
add transfer /dev/null "$out" "$cli" "$map"
add awk-transfer /dev/null "$dir/awk_out.mp" "${awk_args[@]}" -v "out=$dir/awk_out.mp" "$map"
add wc /dev/null "" wc -l "$map"
# The least a pass over the lines can do: read, classify, visit each line end.
[ -x "$build/morvane-line-walk" ] && add line-walk /dev/null "" "$build/morvane-line-walk" "$map"
# Less still: find the blocks holding a byte any scan must look at, visit no line.
[ -x "$build/morvane-line-walk" ] && add scan-floor /dev/null "" "$build/morvane-line-walk" --look "$map"
# A design the reader does not take: visit only the lines that can hold a
# scan's marker, from masks of their keys and LFs.
[ -x "$build/morvane-line-walk" ] && add key-walk /dev/null "" "$build/morvane-line-walk" --keys "$map"
add scan /dev/null "" "$cli" --scan "$map"
add awk-scan /dev/null "" "${awk_args[@]}" -v out= "$map"
# The progress line: the same transfer with standard error on a terminal
# (script's), once showing the line and once with --quiet, so that the two
# differ in nothing else. Both write the map; they are timed on a fresh one.
if command -v script >/dev/null; then
  add transfer-tty /dev/null "" script -qec "$(printf '%q ' "$cli" "$map") >/dev/null" /dev/null
  add transfer-tty-quiet /dev/null "" script -qec "$(printf '%q ' "$cli" --quiet "$map") >/dev/null" /dev/null
fi

# Over the gzip map: the pass against decompressing it alone.
if [ -f "$gz_map" ]; then
  add gunzip /dev/null "" gzip -dc "$gz_map"
  add gz-scan /dev/null "" "$cli" --scan "$gz_map"
  add gz-transfer /dev/null "$gz_out" "$cli" "$gz_map"
fi

# The window: a program that opens Form1 offscreen, lets OpenDialog1 answer
# MAP, runs Button1Click once with Memo1 as the run log and exits when the
# handler returns. Qt's warnings about the offscreen platform would only
# clutter the rounds.
qt_env=(env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=default.warning=false)
add_window() {  # PREFIX BUILD
  local bench=$2/morvane-window-bench
  if [ -x "$bench" ]; then
    add "$1window-transfer" /dev/null "$out" "${qt_env[@]}" "$bench" "$map"
    add "$1window-scan" /dev/null "" "${qt_env[@]}" "$bench" --scan "$map"
  else
    echo "window: $bench is not built, not measured"
  fi
}
add_window "" "$build"

# The Windows programs under Wine, in a throwaway Wine setup.
if [ -f "$win_build/morvane-cli.exe" ]; then
  wine=$(command -v wine64 || command -v wine) || {
    echo "windows: $win_build/morvane-cli.exe is there but no wine64 or wine on PATH" \
      "(Debian's wine package; bash scripts/setup.sh installs it)" >&2
    exit 1
  }
  wine_prefix=$(mktemp -d)
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$wine" wineboot --init >/dev/null 2>&1
  add exe-cli-transfer /dev/null "$out" "$wine" "$win_build/morvane-cli.exe" "$map"
  add exe-cli-scan /dev/null "" "$wine" "$win_build/morvane-cli.exe" --scan "$map"
else
  echo "windows: $win_build/morvane-cli.exe is not built, not measured"
fi

if [ -n "$baseline" ]; then
  add base-transfer /dev/null "$out" "$baseline/morvane-cli" "$map"
  add base-scan /dev/null "" "$baseline/morvane-cli" --scan "$map"
  add_window base- "$baseline"
fi

# Once, untimed: every contender that writes a map writes the tool's map, and
# the awk script writes the tool's report.
"$cli" --raw "$map" >"$dir/cli.txt"
mv "$out" "$dir/expected.mp"
"${awk_args[@]}" -v "out=$dir/awk_out.mp" "$map" >"$dir/awk.txt"
if ! cmp -s "$dir/cli.txt" "$dir/awk.txt"; then
  echo "check: FAILED, the awk script's report differs from morvane-cli's" >&2
  exit 1
fi
for ((i = 0; i < ${#names[@]}; ++i)); do
  case "${writes[$i]}" in
    "$out" | "$dir/awk_out.mp") ;;
    *) continue ;;
  esac
  rm -f "${writes[$i]}"
  eval "argv=(${commands[$i]})"
  "${argv[@]}" >/dev/null
  if ! cmp -s "${writes[$i]}" "$dir/expected.mp"; then
    echo "check: FAILED, ${names[$i]} writes a map that differs from morvane-cli's" >&2
    exit 1
  fi
  rm -f "${writes[$i]}"
done
if [ -f "$gz_map" ]; then
  "$cli" --quiet "$gz_map" >/dev/null
  if ! gzip -dc "$gz_out" | cmp -s - "$dir/expected.mp"; then
    echo "check: FAILED, the gzip map's output decompressed differs from the plain map's" >&2
    exit 1
  fi
  rm -f "$gz_out"
fi
echo "check: every contender writes the same map, the awk script the same report"
echo "report: $(tail -n 3 "$dir/cli.txt" | head -n 1 | iconv -f CP1251 -t UTF-8)"
rm -f "$dir/cli.txt" "$dir/awk.txt" "$dir/expected.mp"

# This machine hands freed memory back to its host, and writing into such
# memory costs far more: before each timed run a file of 1.5 times the map's
# size is written and removed, so the run writes into memory the system has
# just used. Then sync, so that no write-back lands in the run.
flush_mib=$((bytes * 3 / 2 / 1048576 + 1))
flush() {
  dd if=/dev/zero of="$dir/flush" bs=1M count="$flush_mib" status=none
  rm -f "$dir/flush"
  sync
}

# Peak resident memory in KiB, from /usr/bin/time -v's report.
peak_kib() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

# The timed contenders: every one, and each writer again over an existing output.
timed=() index=()
for ((i = 0; i < ${#names[@]}; ++i)); do
  timed+=("${names[$i]}") index+=("$i")
  if [ -n "${writes[$i]}" ]; then timed+=("${names[$i]}-rerun") index+=("$i"); fi
done

# Times one contender: seconds and peak RSS (KiB) appended to times/NAME and
# rss/NAME, one line a round.
mkdir -p "$dir/times" "$dir/rss"
run_one() {
  local name=${timed[$1]} i=${index[$1]}
  eval "local -a argv=(${commands[$i]})"
  rm -f "$dir/copy.mp" "$dir/awk_out.mp" "$out" "$gz_out"
  case "$name" in
    *-rerun) "${argv[@]}" >/dev/null ;;  # leaves the output this run replaces
  esac
  flush
  local start=$EPOCHREALTIME
  /usr/bin/time -v -o "$dir/rss.now" "${argv[@]}" >"${outs[$i]}"
  local stop=$EPOCHREALTIME
  awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.4f\n", b - a }' >>"$dir/times/$name"
  peak_kib "$dir/rss.now" >>"$dir/rss/$name"
}

# The order of a round: 0 to count-1 shuffled, the same for a round on every
# run. Shuffled, not rotated: a rotation keeps each contender after the same
# one in every round, so what that one leaves behind (dirty pages, files to
# remove, memory handed back) would weigh on it alone.
order() {
  awk -v n="$count" -v seed="$1" 'BEGIN {
    srand(seed + 1)
    for (i = 0; i < n; ++i) v[i] = i
    for (i = n - 1; i > 0; --i) { j = int(rand() * (i + 1)); t = v[i]; v[i] = v[j]; v[j] = t }
    for (i = 0; i < n; ++i) printf "%d ", v[i]
  }'
}

echo "load before the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"
count=${#timed[@]}
for ((round = 0; round < reps; ++round)); do
  for k in $(order "$round"); do run_one "$k"; done
  echo "round $((round + 1))/$reps done, load $(cut -d' ' -f1 /proc/loadavg)"
done
rm -f "$dir/copy.mp" "$dir/awk_out.mp" "$out" "$gz_out"
echo "load after the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"

# median, minimum and maximum of a column of numbers
stats() { sort -g | awk '{ v[NR] = $1 } END {
  m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  print m, v[1], v[NR] }'; }
echo
echo "map $bytes bytes, $reps rounds, seconds"
printf '%-26s %8s %8s %8s %7s %12s\n' contender median min max MB/s "peak RSS"
for name in "${timed[@]}"; do
  read -r med lo hi < <(stats <"$dir/times/$name")
  printf '%-26s %8.3f %8.3f %8.3f %7.0f %8.1f MiB\n' "$name" "$med" "$lo" "$hi" \
    "$(awk -v b="$bytes" -v t="$med" 'BEGIN { print b / t / 1e6 }')" \
    "$(sort -g "$dir/rss/$name" | tail -n 1 | awk '{ print $1 / 1024 }')"
done

# ratio LABEL A B [OP LIMIT]: the median, minimum and maximum over the rounds
# of A's time / B's time in the same round, and whether the median meets
# "OP LIMIT". Quiet when either was not timed.
echo
printf '%-48s %7s %7s %7s   %s\n' "ratio (per round)" median min max target
ratio() {
  [ -f "$dir/times/$2" ] && [ -f "$dir/times/$3" ] || return 0
  local med lo hi
  read -r med lo hi < <(paste "$dir/times/$2" "$dir/times/$3" | awk '{ print $1 / $2 }' | stats)
  awk -v label="$1" -v m="$med" -v lo="$lo" -v hi="$hi" -v op="${4:-}" -v limit="${5:-}" 'BEGIN {
    verdict = ""
    if (op != "") {
      ok = (op == "<=") ? m <= limit : m >= limit
      verdict = sprintf("%s %s: %s", op, limit, ok ? "met" : "NOT MET")
    }
    printf "%-48s %7.2f %7.2f %7.2f   %s\n", label, m, lo, hi, verdict
  }'
}
ratio "scan / wc -l" scan wc "<=" 1.4
ratio "transfer / dd" transfer dd "<=" 2.3
ratio "transfer-rerun / dd-rerun" transfer-rerun dd-rerun "<=" 1.25
ratio "awk-transfer / transfer" awk-transfer transfer ">=" 10
ratio "awk-scan / scan" awk-scan scan ">=" 10
ratio "line-walk / wc -l (a pass's floor)" line-walk wc
ratio "scan-floor / wc -l (looks at every byte)" scan-floor wc
ratio "key-walk / wc -l (marker lines alone)" key-walk wc
ratio "safe-copy-rerun / dd-rerun (re-run's floor)" safe-copy-rerun dd-rerun
ratio "transfer-rerun / safe-copy-rerun" transfer-rerun safe-copy-rerun
ratio "plain-copy / dd" plain-copy dd
ratio "transfer / plain-copy" transfer plain-copy
ratio "window-transfer / transfer" window-transfer transfer
ratio "window-scan / scan" window-scan scan
ratio "exe-cli-transfer / transfer" exe-cli-transfer transfer
ratio "transfer-tty / transfer-tty-quiet (progress line)" transfer-tty transfer-tty-quiet
ratio "gz-scan / gzip -dc" gz-scan gunzip "<=" 1.3
ratio "gz-transfer / gzip -dc (compresses its output)" gz-transfer gunzip
ratio "gz-transfer-rerun / gz-transfer" gz-transfer-rerun gz-transfer
# An earlier build in the same rounds: no regression means at most 1.05,
# the noise of the medians here.
for name in transfer transfer-rerun scan window-transfer window-transfer-rerun window-scan; do
  ratio "$name / base-$name" "$name" "base-$name" "<=" 1.05
done

rss_limit=$((16 * 1024))
for name in transfer scan; do
  [ -f "$dir/rss/$name" ] || continue
  kib=$(sort -g "$dir/rss/$name" | tail -n 1)
  awk -v n="$name" -v k="$kib" -v l="$rss_limit" 'BEGIN {
    printf "%-48s %7.1f   < 16 MiB: %s\n", "peak RSS " n " (MiB)", k / 1024, k < l ? "met" : "NOT MET" }'
done

# Memory with one very long line: it may take that line's size, no more.
rm -f "$dir/times/"* "$map" "$gz_map"
long=$dir/long.mp
line_mib=50
"$make_map" --size 16M --seed "$seed" --long-line ${line_mib}M "$long" >/dev/null
/usr/bin/time -v -o "$dir/rss.now" "$cli" "$long" >/dev/null
kib=$(peak_kib "$dir/rss.now")
awk -v k="$kib" -v l="$(((16 + line_mib) * 1024))" -v m="$line_mib" 'BEGIN {
  printf "%-48s %7.1f   < 16 MiB + %d MiB: %s\n", "peak RSS, one " m " MiB line (MiB)", k / 1024, m, k < l ? "met" : "NOT MET" }'
rm -f "$long" "${long}_out.mp"

# The Windows window: under Wine its run is almost all Wine's edit box taking
# in the report (about 3 microseconds a character), so the 1 GiB map's report
# would keep it busy for minutes a round. It runs instead over a map of
# 100,000 two-point streets whose address differs from their label (a report
# of 100,000 lines), in rounds of its own, for this checkout and the earlier
# one, one after the other.
win_window_median() {  # SRC NAME: prints the bench's table, keeps the window's median
  (cd "$1" && bash bench/win32_window.sh --reps 3) | tee "$dir/$2.txt"
  awk '$1 == "window" && $2 ~ /^[0-9.]+$/ { print $2 }' "$dir/$2.txt" >"$dir/$2.median"
}
if [ "$win_window" = 1 ]; then
  echo
  echo "morvane.exe's window under Wine, 100,000-line report:"
  win_window_median . exe-window
  if [ -n "$win_baseline" ]; then
    echo "the earlier checkout's:"
    win_window_median "$win_baseline" base-exe-window
    awk -v a="$(cat "$dir/exe-window.median")" -v b="$(cat "$dir/base-exe-window.median")" 'BEGIN {
      printf "%-48s %7.2f   <= 1.05: %s\n", "exe-window / base-exe-window", a / b, a / b <= 1.05 ? "met" : "NOT MET" }'
  fi
fi

if [ "$micro" = 1 ] && [ -x "$build/morvane-engine-bench" ]; then
  echo
  "$build/morvane-engine-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi
if [ "$micro" = 1 ] && [ -x "$build/morvane-kinds-bench" ]; then
  echo
  "$build/morvane-kinds-bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
fi
