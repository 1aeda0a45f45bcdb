#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures build-asan/: the engine, the CLI, the window and the tests with
# AddressSanitizer and UndefinedBehaviorSanitizer. scripts/test.d/30-sanitize.sh
# builds and runs all of it, 40-fuzz.sh its corpus replay alone; one
# configuration, so neither stage makes the other rebuild.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON \
  -DMORVANE_BUILD_UI=ON -DMORVANE_BUILD_BENCH=OFF >/dev/null
