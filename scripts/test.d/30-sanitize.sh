#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine, the CLI, the window and the whole test suite with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-asan/ and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-asan
bash scripts/configure-asan.sh
cmake --build "$build" -j2
export ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j2
