// SPDX-License-Identifier: GPL-3.0-or-later
// Which files of a folder, or of a wildcard's matches, are maps to run.
#pragma once

#include <string_view>

namespace morvane {

// A file name (no folder) ending in ".mp" or ".mp.gz", in any letter case,
// that is not an output ("_out.mp", "_out.mp.gz"). Backups (".bak") and the
// tool's temporary files (".tmp") end otherwise, so they are not maps either.
bool IsMapName(std::string_view name);

}  // namespace morvane
