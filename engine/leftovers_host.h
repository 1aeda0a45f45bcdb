// SPDX-License-Identifier: GPL-3.0-or-later
// What leftovers.cpp needs of the host (leftovers_posix.cpp or
// leftovers_win32.cpp).
#pragma once

namespace morvane::leftovers {

// Removes the file at `path` (UTF-8 on Windows); safe inside a signal handler.
void RemoveNoted(const char* path) noexcept;

}  // namespace morvane::leftovers
