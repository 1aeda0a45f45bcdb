#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rewrites the expected outputs from the current build/morvane-cli.
set -euo pipefail
cd "$(dirname "$0")"
cli=../../build/morvane-cli
for map in *.mp; do
  case "$map" in *_out.mp) continue ;; esac
  "$cli" "$map" > "${map%.mp}.log"
done
