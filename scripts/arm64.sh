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
      Cli.GpxFileAsAGpxReaderReadsIt Gpx.KeepsEachMismatchDecodedByItsMapsCodePage)
  fi
  echo "arm64: the engine's and the CLI's tests under qemu-user"
  "${arm64_run[@]}" "$1/tests/morvane_tests" --gtest_brief=1 \
    --gtest_filter="-$(IFS=:; echo "${skip[*]}")"
}
