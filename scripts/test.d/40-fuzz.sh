#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target with clang into build-fuzz/ and fuzzes the
# reader and the pass, on the file system in memory and with file failures,
# from the committed corpus, for MORVANE_FUZZ_SECONDS (default 60). One
# fuzzer runs on each core (MORVANE_FUZZ_WORKERS, default all of them), each
# with a fixed seed of its own (1, 2, ...) and a folder of its own for what
# it finds. The build has UndefinedBehaviorSanitizer (without its costly
# check of every virtual call's type) and coverage without comparison
# tracing (the dictionary holds the markers instead), and the block
# classifiers without coverage (engine/CMakeLists.txt), which keeps each
# fuzzer near ten thousand inputs a second; AddressSanitizer and the whole
# of UBSan then replay every input the fuzzers kept, with the replay of
# build-asan/ (configured as 30-sanitize.sh does, and built here first if
# it is missing or out of date). A broken check or a sanitizer report in any
# fuzzer fails the stage, prints that fuzzer's log and leaves the input in
# build-fuzz/.
# MORVANE_FUZZER names another libFuzzer binary to run in the target's
# place, to check the stage itself (a target that aborts must fail it).
set -euo pipefail
cd "$(dirname "$0")/../.."
replay=build-asan/tests/morvane_fuzz_replay
echo "fuzz: building $replay, which replays the fuzzers' finds under AddressSanitizer"
bash scripts/configure-asan.sh
cmake --build build-asan -j2 --target morvane_fuzz_replay
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,undefined -fno-sanitize=vptr -fno-sanitize-coverage=trace-cmp -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined -DMORVANE_SANITIZE=OFF -DMORVANE_FUZZ=ON \
  -DMORVANE_BUILD_UI=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target morvane_fuzz
fuzzer=${MORVANE_FUZZER:-$build/tests/morvane_fuzz}
workers=${MORVANE_FUZZ_WORKERS:-$(nproc)}
# New inputs the run finds stay out of the repository.
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
pids=()
for worker in $(seq "$workers"); do
  mkdir "$found/$worker"
  # 512 bytes hold several sections; longer inputs only slow the run down.
  "$fuzzer" -seed="$worker" -max_len=512 -dict=tests/fuzz/map.dict \
    -max_total_time="${MORVANE_FUZZ_SECONDS:-60}" -print_final_stats=1 \
    -artifact_prefix="$build/worker$worker-" "$found/$worker" tests/fuzz/corpus \
    >"$found/$worker.log" 2>&1 &
  pids+=($!)
done
failed=0 inputs=0 seconds=0
for worker in $(seq "$workers"); do
  if ! wait "${pids[worker - 1]}"; then
    echo "fuzz: fuzzer $worker failed; its log:"
    cat "$found/$worker.log"
    failed=1
    continue
  fi
  stats=$(grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' \
    "$found/$worker.log" || true)
  echo "fuzz: fuzzer $worker (seed $worker): ${stats//$'\n'/ }"
  units=$(awk '/^stat::number_of_executed_units/ {print $2}' <<<"$stats")
  inputs=$((inputs + ${units:-0}))
  time=$(awk '/^Done/ {print $(NF - 1)}' <<<"$stats")
  [ "${time:-0}" -gt "$seconds" ] && seconds=$time
done
[ "$failed" = 0 ] || exit 1
echo "fuzz: $inputs inputs in $seconds s by $workers fuzzers" \
  "($((inputs / (seconds > 0 ? seconds : 1))) a second)"
echo "fuzz: what the fuzzers kept, under AddressSanitizer"
if ! ASAN_OPTIONS=abort_on_error=1 "$replay" "$found"/*/ tests/fuzz/corpus; then
  echo "fuzz: the replay under AddressSanitizer failed" >&2
  exit 1
fi
