// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons of a window's list: the rows it shows saved through the same
// writers as the run's mismatches, refused and reported in the same boxes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "morvane/file_system.h"
#include "morvane/run_maps.h"
#include "morvane/window_run.h"

namespace morvane {

// The mismatches at `rows` of run.mismatches, in their order, as GPX or as
// CSV; refused when `path` is a map of the run, or an output or backup of
// one.
void SaveRowsGpxFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                           std::span<const std::uint32_t> rows, WindowShell& shell);
void SaveRowsCsvFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                           std::span<const std::uint32_t> rows, WindowShell& shell);

}  // namespace morvane
