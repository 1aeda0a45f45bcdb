#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a display the program says so in plain words, points to morvane-cli
# and ends with status 1, instead of the toolkit's crash.
set -u
morvane=$1
failed=0

check() {  # name, expected reason, environment changes...
  local name=$1 reason=$2
  shift 2
  local out status
  out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$morvane" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -q "morvane: cannot open the window: $reason" <<<"$out" ||
     ! grep -q 'morvane-cli' <<<"$out" || grep -q -i -E 'abort|core dump|failed to start' <<<"$out"; then
    echo "FAIL ($name): status $status, output:"
    echo "$out"
    failed=1
  else
    echo "ok ($name)"
  fi
}

check "no DISPLAY" "there is no display (DISPLAY is not set)" -u DISPLAY
check "unreachable DISPLAY" "the display cannot be used" DISPLAY=:97531
exit $failed
