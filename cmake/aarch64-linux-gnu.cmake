# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); qemu-user runs what it makes:
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Libraries come from the cross compiler's own folder, from Debian's
# multiarch one (/usr/lib/aarch64-linux-gnu, where packages such as
# qt6-base-dev:arm64 put theirs) and from MORVANE_ARM64_LIBRARIES, a folder
# arm64 packages are unpacked into (scripts/arm64.sh), never from the host's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(MORVANE_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${MORVANE_CROSS_TRIPLET}-gcc)  # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER ${MORVANE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${MORVANE_CROSS_TRIPLET})

set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_CROSS_TRIPLET} ${MORVANE_ARM64_LIBRARIES})
# The checks' own projects read this file again: they need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_ARM64_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Lets ctest run the tests through qemu-user where it is installed; -L is
# where the target's dynamic loader and libraries are.
find_program(MORVANE_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(MORVANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_QEMU} -L /usr/${MORVANE_CROSS_TRIPLET})
endif()
