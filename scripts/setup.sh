#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs that are missing: those of
# scripts/packages-window.txt, and with no --window those of
# scripts/packages.txt too (tests, benchmarks, cross build).
#   bash scripts/setup.sh [--window]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages-window.txt")
[ "${1:-}" = --window ] || lists+=("$here/packages.txt")
mapfile -t wanted < <(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
