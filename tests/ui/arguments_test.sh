#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started as a file manager starts it for "Open with": the maps
# named after Qt's own options run in the window, with no click.
#   arguments_test.sh MORVANE REPO
set -u
morvane=$1
repo=$2
scratch=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
map="$scratch/дороги 1.mp"
cp "$repo/examples/sample.mp" "$map"
# -platform must be taken by Qt: as a map it would stop the run at its box.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$morvane" -platform offscreen "$map" \
  >"$scratch/log" 2>&1 &
pid=$!
for _ in $(seq 600); do
  if cmp -s "$map"_out.mp "$repo/tests/golden/sample.mp_out.mp"; then
    echo "ok"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo "FAIL: no output equal to the golden one; the folder holds:"
ls -l "$scratch"
cat "$scratch/log"
exit 1
