#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The map compiler map makers feed their maps to, mkgmap (Debian's), takes
# the gzip-compressed output of a gzip map: build/morvane-cli runs over the
# sample map gzip-compressed, and mkgmap compiles its _out.mp.gz as it
# compiles the plain run's _out.mp. Left out, and said so, where mkgmap is
# not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
command -v mkgmap >/dev/null || {
  echo "mkgmap: not installed (Debian's mkgmap package), the map compiler's check is left out"
  exit 0
}
[ -x build/morvane-cli ] || {
  echo "mkgmap: no build/morvane-cli: run scripts/build.sh first" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "mkgmap: $*" >&2
  exit 1
}

# The sample's roads carry routing numbers (RoadID=, RouteParam=) without the
# nodes mkgmap wants at their ends, which it refuses in the plain sample as
# well: the check runs on the sample without them.
mkdir "$scratch/plain" "$scratch/gz"
grep -av -e '^RoadID=' -e '^RouteParam=' -e '^Nod[0-9]*=' examples/sample.mp >"$scratch/plain/sample.mp"
gzip -9 -c "$scratch/plain/sample.mp" >"$scratch/gz/sample.mp.gz"
(cd "$scratch/plain" && "$repo/build/morvane-cli" --quiet sample.mp >/dev/null)
(cd "$scratch/gz" && "$repo/build/morvane-cli" --quiet sample.mp.gz >/dev/null)
out=$scratch/gz/sample.mp_out.mp.gz
[ -f "$out" ] || fail "the run of sample.mp.gz wrote no sample.mp_out.mp.gz"
gzip -t "$out" || fail "sample.mp_out.mp.gz is not whole gzip data"
gzip -dc "$out" | cmp - "$scratch/plain/sample.mp_out.mp" ||
  fail "sample.mp_out.mp.gz decompressed differs from the plain map's output"

# mkgmap tells a failed map only in its counts.
compile() {  # FOLDER FILE
  local log=$1/mkgmap.log
  (cd "$1" && mkgmap --output-dir=img "$2" >"$log" 2>&1) || {
    cat "$log" >&2
    fail "mkgmap failed on $2"
  }
  grep -q 'Number of MapFailedExceptions: 0' "$log" && grep -q 'Number of ExitExceptions: 0' "$log" || {
    cat "$log" >&2
    fail "mkgmap did not compile $2"
  }
  ls "$1"/img/*.img >/dev/null 2>&1 || fail "mkgmap made no .img of $2"
}
compile "$scratch/plain" sample.mp_out.mp
compile "$scratch/gz" sample.mp_out.mp.gz
echo "mkgmap: passed"
