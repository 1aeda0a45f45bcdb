#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/window.png: starts the window under Xvfb with a window manager,
# runs it over (a copy of) examples/sample.mp through the real open dialog,
# driven with xdotool, and saves the window with its frame. With
# SCREENSHOT_MENU=PATH it then right-clicks in the text area and saves the
# window with its open menu to PATH too. With SCREENSHOT_PROGRESS=PATH it
# then runs a 1 GiB map from build/morvane-make-map and saves the window
# while its caption shows how far the run has read (docs/progress.png).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/morvane ] || bash scripts/build.sh
[ -z "${SCREENSHOT_PROGRESS:-}" ] || [ -x build/morvane-make-map ] || bash scripts/build.sh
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

cp examples/sample.mp "$work/sample.mp"
(cd "$work" && exec "$OLDPWD/build/morvane") >"$work/morvane.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'Перенос названия в адрес' | head -n 1)
xdotool windowactivate --sync "$window"
sleep 0.5

# A click in the middle of Button1, which stands 8 pixels into the bottom
# panel (92 high): 627 x 41 at left 6; then the map's path typed into the
# dialog.
height=$(xwininfo -id "$window" | awk '/Height/ {print $2}')
open_map() {
  xdotool mousemove --window "$window" $((6 + 627 / 2)) $((height - 92 + 8 + 41 / 2)) click 1
  local dialog
  dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -n 1)
  xdotool windowactivate --sync "$dialog"
  sleep 0.5
  # Over whatever name the dialog shows from the last time.
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  sleep 0.5
  ${SCREENSHOT_DIALOG:+import -window root "$SCREENSHOT_DIALOG"}
  # The first Enter may only close the completion list.
  for _ in 1 2 3; do
    xdotool search --onlyvisible --name '^Open$' >/dev/null || break
    xdotool key Return
    sleep 0.5
  done
}
open_map "$work/sample.mp"
SCREENSHOT_DIALOG=
for _ in $(seq 50); do [ -e "$work/sample.mp_out.mp" ] && break; sleep 0.1; done
[ -e "$work/sample.mp_out.mp" ] || { echo "screenshot: the run made no output" >&2; exit 1; }
sleep 0.5

frame=$(xwininfo -id "$window" -tree | awk '/Parent window id/ {print $4}')
geometry=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width/ {w=$2} /Height/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
mkdir -p docs
import -window root -crop "$geometry" +repage docs/window.png
echo "screenshot: docs/window.png ($geometry)"

if [ -n "${SCREENSHOT_MENU:-}" ]; then
  xdotool mousemove --window "$window" 160 150 click 3
  sleep 1
  import -window root -crop "$geometry" +repage "$SCREENSHOT_MENU"
  xdotool key Escape
  echo "screenshot: $SCREENSHOT_MENU"
fi

if [ -n "${SCREENSHOT_PROGRESS:-}" ]; then
  # Large enough that its reading lasts well beyond the half second before
  # the percentage shows.
  build/morvane-make-map --size 1G --seed 1 --mismatches 1000 "$work/big.mp" >/dev/null
  open_map "$work/big.mp"
  shown=
  for _ in $(seq 900); do
    shown=$(xdotool getwindowname "$window")
    [[ $shown =~ ^[0-9]+%\  ]] && break
    sleep 0.03
  done
  [[ $shown =~ ^[0-9]+%\  ]] || { echo "screenshot: no percentage in the caption" >&2; exit 1; }
  import -window root -crop "$geometry" +repage "$SCREENSHOT_PROGRESS"
  echo "screenshot: $SCREENSHOT_PROGRESS ($shown)"
  for _ in $(seq 600); do [ -e "$work/big.mp_out.mp" ] && break; sleep 0.1; done
fi
