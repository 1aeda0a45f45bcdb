# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show windows without a screen. The caller
# keeps the pids of what runs in the background in its array `pids` and
# calls stop_background on its way out.

# start_virtual_display SCRATCH: starts an X server of its own (1024 x 768)
# and exports DISPLAY.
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

# find_wine: sets wine and wineserver to the commands on PATH, or fails
# saying what is missing. Debian's wine package puts them there; wine64
# alone leaves its loader under /usr/lib/wine.
find_wine() {
  wine=$(command -v wine64 || command -v wine) || {
    echo "no wine64 or wine on PATH (Debian's wine package; bash scripts/setup.sh installs it)" >&2
    return 1
  }
  wineserver=$(command -v wineserver) || {
    echo "no wineserver on PATH (Debian's wine package; bash scripts/setup.sh installs it)" >&2
    return 1
  }
}

# start_wine SCRATCH: a throwaway Wine set-up in SCRATCH/wine, quiet and
# without offers to install .NET or a browser, on a virtual display of its
# own with a window manager, and with the window's font as Windows gives it
# (below). Wine's desktop process starts under that display, so that
# programs can open windows; without a window manager Wine waits two seconds
# for each window it hides, and none gets the keyboard.
start_wine() {
  local scratch=$1
  find_wine || return 1
  export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine turns the command line and file names into Unicode by the locale.
  export LC_ALL=C.UTF-8
  start_virtual_display "$scratch"
  openbox >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  # The first start sets the prefix up and talks about it; keep that apart.
  "$wine" wineboot --init >/dev/null 2>&1
  # The window asks for "MS Sans Serif"; Windows has it only as a bitmap
  # font, which the window passes over for "Microsoft Sans Serif". Wine has
  # neither and would take Liberation Sans, whose Cyrillic letters its edit
  # box draws raised (docs/windows.md, "Fonts"). Arimo has the same shapes
  # and Arial's widths, without that fault.
  # One import for both: each start of a Wine program costs half a second.
  printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"MS Sans Serif"="Arimo"' '"Microsoft Sans Serif"="Arimo"' >"$scratch/fonts.reg"
  "$wine" regedit /S "Z:${scratch//\//\\}\\fonts.reg"
}

# Ends Wine's processes and what the caller started.
stop_background() {
  [ -z "${WINEPREFIX:-}" ] || [ -z "${wineserver:-}" ] || "$wineserver" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
