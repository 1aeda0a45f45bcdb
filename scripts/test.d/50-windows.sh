#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the engine, morvane-cli, morvane.exe and their tests for
# Windows and runs them under Wine on a virtual X server: the engine's and
# the window's tests, morvane-cli.exe against the Linux build
# (build/morvane-cli) byte for byte, morvane.exe driven as a user drives it,
# and the release zip. Needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build_dir=${WIN_BUILD_DIR:-build-win}
pids=()
. scripts/headless.sh
find_wine

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_UI=ON -DMORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j2

scratch=$(mktemp -d)
trap 'stop_background; rm -rf "$scratch"' EXIT
# The window's tests make real windows: Wine runs on an X display of its own.
start_wine "$scratch"
echo "windows: engine and CLI tests under Wine"
"$wine" "$build_dir/tests/morvane_tests.exe" --gtest_brief=1
echo "windows: the window's tests under Wine"
"$wine" "$build_dir/tests/morvane_win32_tests.exe" --gtest_brief=1

# morvane.exe is one file for the desktop: the GUI subsystem, and nothing
# to load but Windows' own libraries.
headers=$(x86_64-w64-mingw32-objdump -p "$build_dir/morvane.exe")
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" || {
  echo "windows: morvane.exe is not a GUI program" >&2
  exit 1
}
dlls=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers" | sort | tr '\n' ' ')
if [ "$dlls" != "comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll " ]; then
  echo "windows: morvane.exe needs other libraries: $dlls" >&2
  exit 1
fi

# The report on a console, and Ctrl-C, which reaches a program only through a
# console: wineconsole gives one, and needs a display for it. wineconsole
# ends with the test's exit status;
# but a test that crashes, or one it cannot start, leaves it waiting on
# Wine's dialog for good, hence the time limit, beyond the test's own (two
# runs of at most some three minutes each). The report must say "passed"
# as well.
echo "windows: morvane-cli.exe on a console: its report, and Ctrl-C in the middle of a large map"
windows_path() { echo "Z:${1//\//\\}"; }
console_report=$scratch/console-report
# Wine's processes leave with the display; the next step starts them again.
status=0
timeout 600 xvfb-run -a bash -c '"$1" wineconsole "$2" "$3" "$4"; status=$?; "$5" -k; exit "$status"' - \
  "$wine" "$(windows_path "$repo/$build_dir/tests/morvane_console_test.exe")" \
  "$(windows_path "$repo/$build_dir/morvane-cli.exe")" "$(windows_path "$console_report")" \
  "$wineserver" || status=$?
report=$(cat "$console_report" 2>/dev/null || echo "(no report)")
echo "$report"
if [ "$status" = 124 ]; then
  echo "windows: the console test did not end within 10 minutes" >&2
  exit 1
fi
if [ "$status" != 0 ] || [ "$(tail -n 1 <<<"$report")" != passed ]; then
  echo "windows: the console test failed (exit status $status, report above)" >&2
  exit 1
fi

# Runs both tools with the same arguments on a copy of the sample map named
# $1 (gzip-compressed for a name ending in .gz), each in its own folder:
# files, stdout, stderr and exit status must agree byte for byte.
same_as_linux() {
  local name=$1
  shift
  local side
  for side in linux windows; do
    mkdir "$scratch/$side"
    case "$name" in
      *.gz) gzip -c examples/sample.mp >"$scratch/$side/$name" ;;
      *) cp examples/sample.mp "$scratch/$side/$name" ;;
    esac
  done
  local status=0
  (cd "$scratch/linux" && "$repo/build/morvane-cli" "$@" >stdout 2>stderr) || status=$?
  echo "$status" >"$scratch/linux/status"
  status=0
  (cd "$scratch/windows" && "$wine" "$repo/$build_dir/morvane-cli.exe" "$@" >stdout 2>stderr) ||
    status=$?
  echo "$status" >"$scratch/windows/status"
  if ! diff -r "$scratch/linux" "$scratch/windows"; then
    echo "windows: morvane-cli.exe $* differs from the Linux build" >&2
    exit 1
  fi
  rm -rf "$scratch/linux" "$scratch/windows"
}

echo "windows: every byte of the single-byte code pages, as each platform shows it"
build/tests/morvane_code_page_table >"$scratch/code-pages-linux"
"$wine" "$build_dir/tests/morvane_code_page_table.exe" | tr -d '\r' >"$scratch/code-pages-windows"
if ! diff "$scratch/code-pages-linux" "$scratch/code-pages-windows"; then
  echo "windows: the code pages read otherwise than on Linux" >&2
  exit 1
fi

echo "windows: morvane-cli.exe against build/morvane-cli"
same_as_linux sample.mp sample.mp
same_as_linux sample.mp --scan sample.mp
same_as_linux sample.mp --raw --types "0x6 0x42" sample.mp
same_as_linux дороги.mp дороги.mp
same_as_linux 道路.mp --scan 道路.mp
same_as_linux sample.mp --scan --gpx m.gpx sample.mp
same_as_linux sample.mp missing.mp
same_as_linux sample.mp nowhere/sample.mp
same_as_linux sample.mp --bogus sample.mp
same_as_linux sample.mp sample.mp missing.mp sample.mp
same_as_linux sample.mp.gz sample.mp.gz
same_as_linux sample.mp.gz --scan sample.mp.gz

echo "windows: morvane.exe as a user runs it"
WIN_BUILD_DIR=$build_dir bash scripts/screenshot-windows.sh --list "$scratch/list-windows.png" \
  "$scratch/window-windows.png"

echo "windows: the release zip"
RELEASE_BUILD_DIR=$build_dir bash scripts/release-windows.sh "$scratch/dist" >/dev/null
listing=$(cmake -E tar tf "$scratch/dist/"morvane-*-win64.zip | sort | tr '\n' ' ')
if [ "$listing" != "LICENSE.txt README.txt morvane-cli.exe morvane.exe " ]; then
  echo "windows: the zip holds $listing" >&2
  exit 1
fi
# The guide a Windows user opens with a double click: Windows line ends, in
# Russian and in English, the version filled in, and no word of files that
# are not in the zip.
mkdir "$scratch/unzipped"
(cd "$scratch/unzipped" && cmake -E tar xf "$scratch/dist/"morvane-*-win64.zip)
guide=$scratch/unzipped/README.txt
problems=()
[ "$(grep -c $'\r$' "$guide")" = "$(wc -l <"$guide")" ] || problems+=("a line without CR LF")
grep -q 'ОКНО (morvane.exe)' "$guide" || problems+=("no Russian part")
grep -q 'THE WINDOW (morvane.exe)' "$guide" || problems+=("no English part")
grep -q '@VERSION@' "$guide" && problems+=("the version not filled in")
grep -q -E '\.md\b|docs/|apt |Debian|scripts/' "$guide" && problems+=("a file or step not for Windows")
if [ ${#problems[@]} -gt 0 ]; then
  echo "windows: README.txt: ${problems[*]}" >&2
  exit 1
fi
echo "windows: passed"
