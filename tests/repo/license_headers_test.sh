#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file the repository tracks names its licence near its top, so
# a file copied out of the project still says under what terms.
set -euo pipefail
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to check"
  exit 0
fi
missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no SPDX line: $file"
    missing=1
  fi
done < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.rc' '*.cmake' '*CMakeLists.txt' '*.sh' '*.awk' \
  '*.ui' '*.svg' '*.desktop' '*.py' '.ci/run' '*.in' '*.manifest' '*.[0-9]')
exit "$missing"
