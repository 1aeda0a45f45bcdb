#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -x build/morvane ]; then
  exec build/morvane "$@"
fi
exec build/morvane-cli "${@:-examples/sample.mp}"
