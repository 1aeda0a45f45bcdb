#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The try-it commands of the READMEs, run as written: the code block after
# the line "<!-- try-it -->" of each, in a folder of its own that holds the
# examples and the build, as a clone does. Every command must exit 0.
#   try_it_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
failed=0
for readme in "$source/README.md" "$source/README.ru.md"; do
  commands=$(awk '/^<!-- try-it -->$/ {found = 1; next}
    found && /^```/ {if (inside) exit; inside = 1; next}
    inside {print}' "$readme")
  if [ -z "$commands" ]; then
    echo "FAIL: $readme has no try-it commands"
    failed=1
    continue
  fi
  work=$(mktemp -d)
  cp -r "$source/examples" "$work/examples"
  ln -s "$build" "$work/build"
  while IFS= read -r command; do
    if ! (cd "$work" && bash -c "$command" >/dev/null 2>"$work/err"); then
      echo "FAIL: ${readme##*/}: $command"
      cat "$work/err"
      failed=1
    fi
  done <<<"$commands"
  rm -rf "$work"
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
