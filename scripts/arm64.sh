# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run arm64 builds on this machine under
# qemu-user (scripts/test.d/60-arm64.sh, scripts/package.sh --arch arm64).

# How to run an arm64 program: -L is where its dynamic loader and libraries
# are (Debian's cross libc); what is not there, such as the multiarch
# libraries under /usr/lib/aarch64-linux-gnu, qemu finds on the host.
arm64_run=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

# arm64_tests BUILD_DIR: runs BUILD_DIR's morvane_tests under qemu-user,
# without the tests that cannot pass there:
# - qemu-user keeps address-space limits (RLIMIT_AS) to itself, so the
#   guest's limit never holds and the endless line would fill the host's
#   memory;
# - Debian's cross libc ships no gconv modules: iconv knows no code page
#   there, and every map reads as Windows-1251. They come with the target's
#   own libc (libc6:arm64, multiarch); where it is installed, these run too.
arm64_tests() {
  local skip=(TextLineReader.LineLargerThanMemoryFailsAndKeepsNothing)
  if [ ! -e /usr/lib/aarch64-linux-gnu/gconv/gconv-modules.cache ]; then
    echo "arm64: no arm64 gconv modules here (libc6:arm64): the tests of code pages other than Windows-1251 are left out"
    skip+=(CodePage.* Cp1251.EveryByteMatchesTheSystemTableBothWays Cli.ReportInEveryMapsCodePage
      Cli.GpxFileAsAGpxReaderReadsIt Gpx.KeepsEachMismatchDecodedByItsMapsCodePage
      Gpx.KindsOfAPairAreWorkedOutAgainUnderANewCodePage)
  fi
  echo "arm64: the engine's and the CLI's tests under qemu-user"
  "${arm64_run[@]}" "$1/tests/morvane_tests" --gtest_brief=1 \
    --gtest_filter="-$(IFS=:; echo "${skip[*]}")"
}

# The arm64 libraries the engine links beyond the cross libc: Debian's own
# packages, which apt fetches as for an arm64 machine into a folder of their
# own and dpkg-deb unpacks there. Nothing is installed and this machine's
# apt and dpkg stay as they were, so no native package is ever replaced.
arm64_packages=(libicu-dev libicu72 zlib1g-dev zlib1g)

# arm64_libraries DIR: fetches arm64_packages into DIR (once; again when the
# list changes) and sets arm64_cmake, the cmake arguments that find them.
arm64_libraries() {
  local dir
  dir=$(mkdir -p "$1" && cd "$1" && pwd)
  local root=$dir/root
  if [ "$(cat "$dir/fetched" 2>/dev/null)" != "${arm64_packages[*]}" ]; then
    rm -rf "$dir/apt" "$root"
    mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache" "$dir/apt/debs" "$root"
    : >"$dir/apt/status"
    local apt=(-qq -o APT::Architecture=arm64 -o APT::Architectures::=arm64
      -o Dir::State::Lists="$dir/apt/lists" -o Dir::State::status="$dir/apt/status"
      -o Dir::Cache="$dir/apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
    echo "arm64: fetching Debian's arm64 ${arm64_packages[*]} into $dir"
    apt-get "${apt[@]}" update
    (cd "$dir/apt/debs" && apt-get "${apt[@]}" download "${arm64_packages[@]}")
    local deb
    for deb in "$dir"/apt/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
    echo "${arm64_packages[*]}" >"$dir/fetched"
  fi
  arm64_cmake=(-DMORVANE_ARM64_LIBRARIES="$root")
  # The programs' own search path finds the libraries they name, not those
  # these name in turn (libicuuc's libicudata): the loader is told of them.
  arm64_run+=(-E LD_LIBRARY_PATH="$root/usr/lib/aarch64-linux-gnu")
}
