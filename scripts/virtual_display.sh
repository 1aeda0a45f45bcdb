# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show windows without a screen.
# start_virtual_display SCRATCH: starts an X server of its own (1024 x 768),
# exports DISPLAY and adds the server's pid to the caller's array `pids`,
# which the caller's clean-up ends. Wine must first start under it, so that
# its desktop process has the display.
start_virtual_display() {
  local scratch=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
    2>"$scratch/xvfb.log" &
  pids+=($!)
  for _ in $(seq 50); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$scratch/display" ]; then
    echo "no virtual display; Xvfb said:" >&2
    cat "$scratch/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$scratch/display")"
}
