#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target with clang into build-fuzz/ and fuzzes the
# reader and the pass from the committed corpus, with a fixed seed, for
# MORVANE_FUZZ_SECONDS (default 60). A broken check or a sanitizer report
# fails the stage and leaves the input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DMORVANE_SANITIZE=ON -DMORVANE_FUZZ=ON \
  -DMORVANE_BUILD_UI=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target morvane_fuzz
# New inputs the run finds stay out of the repository.
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
"$build/tests/morvane_fuzz" -seed=1 -max_total_time="${MORVANE_FUZZ_SECONDS:-60}" \
  -print_final_stats=1 -artifact_prefix="$build/" "$found" tests/fuzz/corpus
