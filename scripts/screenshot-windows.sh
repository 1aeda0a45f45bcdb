#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs morvane.exe as a user would, under Wine on a virtual X server with a
# window manager, and takes docs/window-windows.png (or OUT): finds the window
# by its caption, clicks Button1, types the path of a copy of
# examples/sample.mp into the open dialog, then checks that the map written
# and the report in Memo1 are those of build/morvane-cli on another copy.
# With --menu it then selects a word of the report, right-clicks it and takes
# Memo1's context menu as MENU.png (docs/menu-windows.png). With --progress
# it runs a 1 GiB map from build/morvane-make-map and takes the window while
# the caption shows how far the run has read as PROGRESS.png
# (docs/progress-windows.png), stops the next run with Esc and checks that
# nothing was written, then drops two names onto the window
# (tests/win32/drop_files.cpp) and checks their boxes and reports. With
# --list it runs a small map with a mismatch of every kind, opens the list
# of its mismatches with Ctrl+L, copies a row's first point with Enter and
# takes the list as LIST.png (docs/list-windows.png).
#
#   bash scripts/screenshot-windows.sh [--menu MENU.png] [--progress PROGRESS.png]
#                                      [--list LIST.png] [OUT.png]
#
# Builds what is missing (WIN_BUILD_DIR, default build-win/, and build/).
set -euo pipefail
cd "$(dirname "$0")/.."
menu_out= progress_out= list_out=
while [ $# -gt 0 ]; do
  case "$1" in
    --menu) menu_out=${2:?--menu needs a file}; shift 2 ;;
    --progress) progress_out=${2:?--progress needs a file}; shift 2 ;;
    --list) list_out=${2:?--list needs a file}; shift 2 ;;
    *) break ;;
  esac
done
out=${1:-docs/window-windows.png}
build=${WIN_BUILD_DIR:-build-win}
caption='Перенос названия в адрес'

if [ ! -x "$build/morvane.exe" ] || [ ! -x "$build/tests/morvane-memo-text.exe" ] ||
  [ ! -x "$build/tests/morvane-drop-files.exe" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target morvane morvane-memo-text morvane-drop-files >/dev/null
fi
[ -x build/morvane-cli ] || bash scripts/build.sh
[ -z "$progress_out" ] || [ -x build/morvane-make-map ] || bash scripts/build.sh

work=$(mktemp -d)
pids=()
. scripts/headless.sh
trap 'stop_background; rm -rf "$work"' EXIT
fail() {
  echo "screenshot-windows: $*" >&2
  exit 1
}
start_wine "$work"

mkdir "$work/window" "$work/cli"
cp examples/sample.mp "$work/window/sample.mp"
cp examples/sample.mp "$work/cli/sample.mp"
map=$("$wine" winepath -w "$work/window/sample.mp" 2>/dev/null)

(cd "$work/window" && exec "$wine" "$OLDPWD/$build/morvane.exe") >"$work/morvane.log" 2>&1 &
pids+=($!)
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n 1)
[ -n "$window" ] || fail "no window titled \"$caption\""
xdotool windowactivate --sync "$window"
sleep 1

# A click in the middle of Button1, 8 pixels into the bottom panel (92
# high): 627 x 41 at left 6; then the map's path typed into the dialog,
# over the one it shows.
height=$(xwininfo -id "$window" | awk '/Height/ {print $2}')
open_map() {
  xdotool mousemove --window "$window" $((6 + 627 / 2)) $((height - 92 + 8 + 41 / 2)) click 1
  local dialog
  dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1)
  [ -n "$dialog" ] || fail "the click on Button1 opened no dialog"
  xdotool windowactivate --sync "$dialog"
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  sleep 0.5
  xdotool key Return
}
open_map "$map"
for _ in $(seq 100); do [ -e "$work/window/sample.mp_out.mp" ] && break; sleep 0.1; done
[ -e "$work/window/sample.mp_out.mp" ] || fail "the run wrote no sample.mp_out.mp"
sleep 1

# The same run by morvane-cli: the same map written, the same report lines,
# and after them the counts the CLI gives on standard error, in the words
# the window puts them.
(cd "$work/cli" && "$OLDPWD/build/morvane-cli" sample.mp >report.txt 2>counts.txt)
cmp "$work/window/sample.mp_out.mp" "$work/cli/sample.mp_out.mp" ||
  fail "morvane.exe wrote another map than morvane-cli"
n='\([0-9][0-9]*\)'
kinds="s/^morvane-cli: mismatches by kind: $n same, $n near, $n different; addresses added: $n\$/"
kinds+="Несовпадения по видам: одинаковы при чтении — \\1, похоже на опечатку — \\2, "
kinds+="различны — \\3. Добавлено адресов: \\4./p"
numbers="s/^morvane-cli: labels that are only a road number, given no address: $n\$/"
numbers+="Дорог, подписанных только номером, оставлено без адреса: \\1./p"
sed -n -e "$kinds" -e "$numbers" "$work/cli/counts.txt" >"$work/cli/counts-shown.txt"
grep -q '^Несовпадения по видам: ' "$work/cli/counts-shown.txt" ||
  fail "no counts by kind from morvane-cli: $(cat "$work/cli/counts.txt")"
cat "$work/cli/report.txt" "$work/cli/counts-shown.txt" >"$work/cli/expected.txt"
{ "$wine" "$build/tests/morvane-memo-text.exe"; echo; } >"$work/memo.txt"
diff "$work/cli/expected.txt" "$work/memo.txt" ||
  fail "Memo1 differs from morvane-cli's report and counts"

frame=$(xwininfo -id "$window" -tree | awk '/Parent window id/ {print $4}')
geometry=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width/ {w=$2} /Height/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
mkdir -p "$(dirname "$out")"
import -window root -crop "$geometry" +repage "$out"
echo "screenshot-windows: the run matches morvane-cli; $out ($geometry)"

if [ -n "$menu_out" ]; then
  # The first word of the report's first line, selected, and the menu opened
  # on it: it opens down and right, inside the window. Memo1 starts below
  # the top panel (33 high).
  xdotool mousemove --window "$window" 15 44 click --repeat 2 --delay 100 1
  sleep 0.5
  xdotool mousemove --window "$window" 25 44 click 3
  sleep 1
  mkdir -p "$(dirname "$menu_out")"
  import -window root -crop "$geometry" +repage "$menu_out"
  xdotool key Escape
  echo "screenshot-windows: Memo1's menu; $menu_out"
fi

if [ -n "$progress_out" ]; then
  # Waits up to $2 tenths of a second for the caption to match $1.
  wait_caption() {
    local shown
    for _ in $(seq $(($2 * 3))); do
      shown=$(xdotool getwindowname "$window" 2>/dev/null)
      [[ $shown =~ $1 ]] && return 0
      sleep 0.03
    done
    return 1
  }
  # A box captioned Morvane, as its text (the window's report is not it).
  wait_box() {
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name '^Morvane$' >/dev/null && return 0
      sleep 0.1
    done
    return 1
  }
  # Large enough that its reading lasts well beyond the half second before
  # the percentage shows, and Esc comes while the map is still being read.
  build/morvane-make-map --size 1G --seed 1 --mismatches 1000 "$work/window/big.mp" >/dev/null
  open_map "$("$wine" winepath -w "$work/window/big.mp" 2>/dev/null)"
  wait_caption "^[0-9]+% — $caption\$" 300 || fail "no percentage in the caption during the run"
  mkdir -p "$(dirname "$progress_out")"
  import -window root -crop "$geometry" +repage "$progress_out"
  wait_caption "^$caption\$" 600 || fail "the caption did not come back after the run"
  [ -e "$work/window/big.mp_out.mp" ] || fail "the run of big.mp wrote nothing"
  echo "screenshot-windows: the percentage in the caption; $progress_out"

  rm "$work/window/big.mp_out.mp"
  before=$(ls "$work/window")
  open_map "$("$wine" winepath -w "$work/window/big.mp" 2>/dev/null)"
  wait_caption '^[0-9]+% ' 300 || fail "no percentage in the caption of the second run"
  xdotool key Escape
  wait_box || fail "Esc showed no box"
  [ "$(ls "$work/window")" = "$before" ] || fail "the run stopped by Esc left $(ls "$work/window")"
  xdotool key Return
  wait_caption "^$caption\$" 100 || fail "the caption did not come back after Esc"
  echo "screenshot-windows: Esc stopped the run; nothing was written"

  mkdir "$work/window/folder"
  (cd "$work/window" && "$wine" "$OLDPWD/$build/tests/morvane-drop-files.exe" folder sample.mp)
  wait_box || fail "a dropped folder showed no box"
  xdotool key Return
  sleep 2
  # The empty folder fails on its own, so sample.mp runs alone, without a
  # "==> PATH <==" line: its report and counts end Memo1.
  { "$wine" "$build/tests/morvane-memo-text.exe"; echo; } >"$work/memo.txt"
  tail -n "$(wc -l <"$work/cli/expected.txt")" "$work/memo.txt" | cmp -s - "$work/cli/expected.txt" ||
    fail "the dropped map's report is not at the end of Memo1"
  echo "screenshot-windows: a dropped folder and map"
fi

if [ -n "$list_out" ]; then
  # Streets whose address is the label read otherwise, one a typo away, and
  # another name, in the map's code page.
  {
    n=0
    while IFS='|' read -r label street points; do
      n=$((n + 1))
      printf '[POLYLINE]\r\nType=0x6\r\nLabel=%s\r\nStreetDesc=%s\r\nData0=%s\r\n[END]\r\n\r\n' \
        "$label" "$street" "$points"
    done <<'STREETS'
улица Садовая|Садовая|(55.75213,37.61743),(55.75301,37.61822)
Ёлочная улица|Елочная улица|(55.80412,37.58721),(55.80455,37.58802),(55.80511,37.58840)
ул. Ленина|Ленина|(55.76104,37.60915),(55.76150,37.61002)
Лесная улица|Лестная улица|(55.78120,37.59811),(55.78201,37.59900)
Пушкинская улица|Пушкинкая улица|(55.76602,37.60503),(55.76688,37.60555)
проспект Мира|Тверская|(55.78011,37.63302),(55.78550,37.63410),(55.79021,37.63640)
1-я Парковая улица|2-я Парковая улица|(55.79601,37.77004),(55.79660,37.77210)
Школьная улица|Заводская улица|(55.74402,37.67911),(55.74450,37.68020)
STREETS
  } | iconv -f UTF-8 -t CP1251 >"$work/window/kinds.mp"
  xdotool windowactivate --sync "$window"
  open_map "$("$wine" winepath -w "$work/window/kinds.mp" 2>/dev/null)"
  for _ in $(seq 100); do [ -e "$work/window/kinds.mp_out.mp" ] && break; sleep 0.1; done
  sleep 1
  xdotool windowactivate --sync "$window"
  xdotool key ctrl+l
  list=$(timeout 30 xdotool search --sync --onlyvisible --name '^Несовпадения: kinds\.mp$' | head -n 1)
  [ -n "$list" ] || fail "Ctrl+L opened no list titled \"Несовпадения: kinds.mp\""
  xdotool windowactivate --sync "$list"
  sleep 1
  # A row chosen from the keyboard, its point copied.
  xdotool key Down Down Return
  sleep 1
  list_frame=$(xwininfo -id "$list" -tree | awk '/Parent window id/ {print $4}')
  list_geometry=$(xwininfo -id "$list_frame" | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
  mkdir -p "$(dirname "$list_out")"
  import -window root -crop "$list_geometry" +repage "$list_out"
  xdotool key Escape
  sleep 1
  xdotool search --onlyvisible --name '^Несовпадения: ' >/dev/null && fail "Esc did not close the list"
  echo "screenshot-windows: the list of mismatches; $list_out"
fi
