#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target with clang into build-fuzz/ and fuzzes the
# reader and the pass, on the file system in memory and with file failures,
# from the committed corpus, with a fixed seed, for MORVANE_FUZZ_SECONDS
# (default 60). The build has UndefinedBehaviorSanitizer (without its costly
# check of every virtual call's type) and coverage without comparison tracing
# (the dictionary holds the markers instead), and the block classifiers
# without coverage (engine/CMakeLists.txt), which keeps it near ten thousand
# inputs a second; AddressSanitizer and the whole of UBSan then
# replay every input the run kept, with the replay of build-asan/
# (30-sanitize.sh). A broken check or a sanitizer report fails the stage and
# leaves the input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,undefined -fno-sanitize=vptr -fno-sanitize-coverage=trace-cmp -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined -DMORVANE_SANITIZE=OFF -DMORVANE_FUZZ=ON \
  -DMORVANE_BUILD_UI=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target morvane_fuzz
# New inputs the run finds stay out of the repository.
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
# 512 bytes hold several sections; longer inputs only slow the run down.
"$build/tests/morvane_fuzz" -seed=1 -max_len=512 -dict=tests/fuzz/map.dict \
  -max_total_time="${MORVANE_FUZZ_SECONDS:-60}" -print_final_stats=1 -artifact_prefix="$build/" \
  "$found" tests/fuzz/corpus
replay=build-asan/tests/morvane_fuzz_replay
if [ -x "$replay" ]; then
  echo "fuzz: what the run kept, under AddressSanitizer"
  ASAN_OPTIONS=abort_on_error=1 "$replay" "$found" tests/fuzz/corpus
else
  echo "fuzz: no $replay (scripts/test.d/30-sanitize.sh builds it); replay skipped"
fi
