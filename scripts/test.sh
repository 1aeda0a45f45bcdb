#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the main suite, then
# each extra stage in scripts/test.d/ (sanitizers, fuzzing, cross builds).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
echo "== the main suite took ${SECONDS} s"
shopt -s nullglob
for stage in scripts/test.d/*.sh; do
  echo "== ${stage}"
  start=$SECONDS
  bash "$stage"
  echo "== ${stage} took $((SECONDS - start)) s"
done
echo "all tests passed in ${SECONDS} s"
