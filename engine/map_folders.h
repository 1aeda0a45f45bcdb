// SPDX-License-Identifier: GPL-3.0-or-later
// The maps a run is asked for, each folder among them opened up into the
// maps in it and below it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morvane/failure_text.h"
#include "morvane/file_system.h"

namespace morvane {

// What a folder that holds no map anywhere below it fails with.
inline constexpr std::string_view kNoMapsWords = "No maps (.mp, .mp.gz) in this folder.";

struct MapsFound {
  std::vector<std::string> maps;
  // Folders given with no map below them, and folders that could not be
  // listed, in the order met; their other maps are found all the same.
  std::vector<FailureText> failures;
};

// `given` in its order, a folder replaced by its maps (IsMapName): the
// entries of each folder, files and sub-folders alike, in NameBefore order,
// a sub-folder's maps where its name stands. Any other name stays as it is,
// for the pass to tell about.
MapsFound FindMaps(fs::FileSystem& files, const std::vector<std::string>& given);

}  // namespace morvane
