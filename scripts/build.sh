#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the project into build/ (set BUILD_DIR to change):
# everything, tests and benchmarks among it, unless options after it say
# otherwise (scripts/run.sh builds the window and morvane-cli alone).
#   bash scripts/build.sh [-DMORVANE_BUILD_TESTS=OFF ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANE_BUILD_TESTS=ON -DMORVANE_BUILD_BENCH=ON "$@" >/dev/null
cmake --build "$build_dir"
