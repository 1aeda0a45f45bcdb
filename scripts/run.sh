#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the window needs and is missing, builds the window and
# morvane-cli alone (no tests, no benchmarks), and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --window
bash scripts/build.sh -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF
if [ -x build/morvane ]; then
  exec build/morvane "$@"
fi
exec build/morvane-cli "${@:-examples/sample.mp}"
