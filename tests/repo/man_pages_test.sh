#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built manual pages: no errors or warnings from mandoc's lint or from
# groff as man runs it (what lintian checks), and every option that
# `morvane-cli --help` names is described in morvane-cli(1).
#   man_pages_test.sh PAGES_DIR MORVANE_CLI
set -euo pipefail
pages=$1 cli=$2
failed=0
for page in "$pages"/*.1; do
  # Style notes are left out: whether a page named under SEE ALSO is found
  # depends on what this machine has installed.
  if ! out=$(mandoc -T lint -W warning "$page" 2>&1) || [ -n "$out" ]; then
    echo "FAIL: mandoc on $page:"; echo "$out"; failed=1
  fi
  out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [ -n "$out" ]; then
    echo "FAIL: groff on $page:"; echo "$out"; failed=1
  fi
done
text=$(MANWIDTH=200 man -l "$pages/morvane-cli.1" 2>/dev/null)
for option in $("$cli" --help | grep -o -E -- '--[a-z]+' | sort -u); do
  grep -q -- "$option" <<<"$text" || { echo "FAIL: morvane-cli(1) lacks $option"; failed=1; }
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
