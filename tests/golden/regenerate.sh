#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rewrites the expected outputs from the current build/morvane-cli. Each map
# runs on a copy in a scratch folder, so that examples/ gets no output.
set -euo pipefail
cd "$(dirname "$0")"
cli=$PWD/../../build/morvane-cli
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for map in ../../examples/sample.mp sheet-*.mp; do
  case "$map" in *_out.mp) continue ;; esac
  name=$(basename "$map")
  cp "$map" "$scratch/$name"
  (cd "$scratch" && "$cli" "$name") >"${name%.mp}.log"
  mv "$scratch/${name}_out.mp" .
done
