#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/list.png: starts the window under Xvfb with a window manager,
# scans (a copy of) examples/kinds.mp through the real open dialog, driven
# with xdotool, opens the list with Ctrl+L, sorts it by its first column,
# copies the third row's first point with Enter, and saves the list's window with
# its frame.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/morvane ] || bash scripts/build.sh
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

. scripts/headless.sh
start_virtual_display "$work"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

cp examples/kinds.mp "$work/kinds.mp"
(cd "$work" && exec "$OLDPWD/build/morvane") >"$work/morvane.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'Перенос названия в адрес' | head -n 1)
xdotool windowactivate --sync "$window"
sleep 0.5

# CheckBox1 (scan only) at left 8, top 8 of the top panel; then Button1,
# 8 pixels into the bottom panel (92 high): 627 x 41 at left 6.
xdotool mousemove --window "$window" 16 16 click 1
height=$(xwininfo -id "$window" | awk '/Height/ {print $2}')
xdotool mousemove --window "$window" $((6 + 627 / 2)) $((height - 92 + 8 + 41 / 2)) click 1
dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -n 1)
xdotool windowactivate --sync "$dialog"
sleep 0.5
xdotool type --delay 30 "$work/kinds.mp"
sleep 0.5
for _ in 1 2 3; do
  xdotool search --onlyvisible --name '^Open$' >/dev/null || break
  xdotool key Return
  sleep 0.5
done
sleep 1

xdotool windowactivate --sync "$window"
xdotool key ctrl+l
list=$(xdotool search --sync --onlyvisible --name '^Несовпадения: kinds.mp$' | head -n 1)
xdotool windowactivate --sync "$list"
sleep 0.5
# The header's first section (Вид), then the third row, and Enter.
xdotool mousemove --window "$list" 60 74 click 1
sleep 0.3
xdotool mousemove --window "$list" 200 134 click 1
sleep 0.3
xdotool key Return
sleep 0.5

frame=$(xwininfo -id "$list" -tree | awk '/Parent window id/ {print $4}')
geometry=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width/ {w=$2} /Height/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
mkdir -p docs
import -window root -crop "$geometry" +repage docs/list.png
${SCREENSHOT_ROOT:+import -window root "$SCREENSHOT_ROOT"}
echo "screenshot: docs/list.png ($geometry)"
