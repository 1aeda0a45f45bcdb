// SPDX-License-Identifier: GPL-3.0-or-later
// Which files of a folder, or of a wildcard's matches, are maps to run.
#pragma once

#include <string_view>

namespace morvane {

// A file name (no folder) ending in ".mp" or ".mp.gz", in any letter case,
// that is not an output ("_out.mp", "_out.mp.gz"). Backups (".bak") and the
// tool's temporary files (".tmp") end otherwise, so they are not maps either.
bool IsMapName(std::string_view name);

// A name ending in ".gz", in any letter case: a gzip-compressed map's, or
// its output's, which is compressed too.
bool EndsInGz(std::string_view name);

// The order maps of a folder or a wildcard run in: by name, ASCII letters in
// any case alike ("b.mp" before "C.mp"), and by bytes where that ties, so
// the order is the same on every file system.
bool NameBefore(std::string_view a, std::string_view b);

}  // namespace morvane
