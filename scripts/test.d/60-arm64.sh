#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the engine's tests and morvane-cli for 64-bit ARM with
# Debian's cross compiler (cmake/aarch64-linux-gnu.cmake) and runs them under
# qemu-user: the tests, then morvane-cli against the native build
# (build/morvane-cli) byte for byte. On ARM the block classifier is the
# plain one, and char is unsigned. Needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build_dir=${ARM64_BUILD_DIR:-build-arm64}
. scripts/arm64.sh
[ -x build/morvane-cli ] || {
  echo "arm64: no build/morvane-cli to compare with: run scripts/build.sh first" >&2
  exit 1
}

arm64_libraries "$build_dir/arm64-libraries"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  "${arm64_cmake[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_UI=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target morvane_tests morvane-cli

arm64_tests "$build_dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Runs both builds with the same arguments on a copy of the sample map named
# $1, each in its own folder: files, stdout, stderr and exit status must agree
# byte for byte.
same_as_native() {
  local name=$1
  shift
  local side
  for side in native arm64; do
    mkdir "$scratch/$side"
    cp examples/sample.mp "$scratch/$side/$name"
  done
  local status=0
  (cd "$scratch/native" && "$repo/build/morvane-cli" "$@" >stdout 2>stderr) || status=$?
  echo "$status" >"$scratch/native/status"
  status=0
  (cd "$scratch/arm64" && "${arm64_run[@]}" "$repo/$build_dir/morvane-cli" "$@" >stdout 2>stderr) ||
    status=$?
  echo "$status" >"$scratch/arm64/status"
  if ! diff -r "$scratch/native" "$scratch/arm64"; then
    echo "arm64: morvane-cli $* differs from the native build" >&2
    exit 1
  fi
  rm -rf "$scratch/native" "$scratch/arm64"
}

echo "arm64: morvane-cli against build/morvane-cli"
same_as_native sample.mp sample.mp
same_as_native sample.mp --scan sample.mp
same_as_native sample.mp --gpx m.gpx sample.mp
same_as_native sample.mp --scan --gpx m.gpx sample.mp
same_as_native sample.mp --raw --types "0x6 0x42" sample.mp
same_as_native дороги.mp дороги.mp
same_as_native sample.mp missing.mp
same_as_native sample.mp --bogus sample.mp
same_as_native sample.mp sample.mp missing.mp sample.mp
echo "arm64: passed"
