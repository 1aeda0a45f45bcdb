#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package build-deb/morvane_VERSION_amd64.deb: a build with
# Debian's compiler and hardening flags (dpkg-buildflags), without tests and
# benchmarks, packed by CPack. Set DEB_BUILD_DIR to build elsewhere.
#
# --arch arm64 cross-builds build-deb-arm64/morvane_VERSION_arm64.deb
# instead. It needs Debian's arm64 Qt beside the native one (multiarch:
# qt6-base-dev:arm64 and the arm64 libraries it brings); the script installs
# them, unless that would upgrade or remove any native package, as when this
# machine's packages are older than the archive's. Where they cannot be had,
# it says so, makes no package, and builds and tests the CLI's part alone:
# the engine's tests and morvane-cli on the sample map, under qemu-user.
#   bash scripts/package.sh [--arch arm64]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
arch=
if [ $# = 2 ] && [ "$1" = --arch ] && [ "$2" = arm64 ]; then
  arch=arm64
elif [ $# != 0 ]; then
  echo "usage: bash scripts/package.sh [--arch arm64]" >&2
  exit 2
fi
bash scripts/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

if [ -z "$arch" ]; then
  build=${DEB_BUILD_DIR:-build-deb}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j2
  (cd "$build" && cpack -G DEB >/dev/null)
  # The package of this version, not whichever an earlier build left there.
  version=$(sed -n 's/^project(morvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  deb="$build/morvane_${version}_$(dpkg --print-architecture).deb"
  [ -f "$deb" ] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }
  echo "$deb"
  exit 0
fi

build=${DEB_BUILD_DIR:-build-deb-arm64}
. scripts/arm64.sh
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# What the window's build needs of the target; dpkg-shlibdeps also needs the
# target's libc, which these bring.
wanted=(qt6-base-dev:arm64 libgl-dev:arm64)

installed() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || return 1
  done
}

# Installs `wanted` when apt can do it touching arm64 packages alone; else
# prints why not and fails, leaving the machine as it was.
install_multiarch() {
  local added=0
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
    added=1
  fi
  local plan reason=
  if ! $sudo apt-get update -qq; then
    reason="apt-get update failed with arm64 added"
  elif ! plan=$(apt-get install -s -qq --no-install-recommends "${wanted[@]}" 2>&1); then
    reason="apt cannot install them: $(grep '^E:' <<<"$plan" | head -n 3 | tr '\n' ' ')"
  else
    local native
    native=$(grep -E '^(Inst|Remv) ' <<<"$plan" | awk '$2 !~ /:arm64$/ {print $2}' | sort -u)
    if [ -n "$native" ]; then
      reason="they would upgrade or remove $(wc -l <<<"$native") native packages"
      reason+=" ($(head -n 5 <<<"$native" | tr '\n' ' ')...): this machine's packages are older than"
      reason+=" the archive's (apt-get upgrade first)"
    fi
  fi
  if [ -z "$reason" ]; then
    echo "package: installing ${wanted[*]} and what they need"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${wanted[@]}" >/dev/null && return 0
    reason="apt-get install failed"
  fi
  echo "package: Debian's arm64 Qt cannot be installed beside the native one here: $reason"
  if [ "$added" = 1 ] && ! dpkg-query -W -f='${Architecture}\n' 2>/dev/null | grep -qx arm64; then
    $sudo dpkg --remove-architecture arm64
    $sudo apt-get update -qq || true  # drops the arm64 lists again
  fi
  return 1
}

# dpkg's tools told that the package is for arm64: the flags Debian builds
# arm64 with, and dpkg-shlibdeps' search among the arm64 libraries.
export DEB_HOST_ARCH=arm64
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=None
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DMORVANE_BUILD_BENCH=OFF)

if installed "${wanted[@]}" || install_multiarch; then
  # ICU's arm64 headers and link library: Qt brings only its runtime.
  arm64_libraries "$build/arm64-libraries"
  # Qt's own tools (moc, uic, rcc) run here: the native Qt's.
  cmake -S . -B "$build" "${cross[@]}" "${arm64_cmake[@]}" -DQT_HOST_PATH=/usr \
    -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=arm64 -DMORVANE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j2
  (cd "$build" && cpack -G DEB >/dev/null)
  version=$(sed -n 's/^project(morvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  deb="$build/morvane_${version}_arm64.deb"
  [ -f "$deb" ] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }
  bash tests/package/deb_test.sh "$deb" >&2
  echo "$deb"
  exit 0
fi

echo "package: no arm64 package made; building and testing the CLI's part alone, in $build-cli"
cli_build=$build-cli
arm64_libraries "$cli_build/arm64-libraries"
cmake -S . -B "$cli_build" "${cross[@]}" "${arm64_cmake[@]}" -DMORVANE_BUILD_UI=OFF >/dev/null
cmake --build "$cli_build" -j2 --target morvane_tests morvane-cli
arm64_tests "$cli_build"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/sample.mp "$scratch/sample.mp"
(cd "$scratch" && "${arm64_run[@]}" "$repo/$cli_build/morvane-cli" sample.mp >report)
cmp "$scratch/report" tests/golden/sample.log
cmp "$scratch/sample.mp_out.mp" tests/golden/sample.mp_out.mp
echo "package: the arm64 CLI passed its tests; no package was made, for want of Debian's arm64 Qt (above)"
