// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' shells hand a program its arguments as typed, "*.mp" and all;
// its programs expand the patterns themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The last path part holds "*" or "?". Folders before it are taken as they
// are, which also keeps the "?" of the "\\?\" prefix out of it.
bool HasWildcards(std::string_view arg);

struct ExpandedMaps {
  // The arguments in their order, each pattern replaced by its matches.
  std::vector<std::string> maps;
  // The patterns that matched no map.
  std::vector<std::string> unmatched;
};

// Each pattern in `args` gives the maps of its folder whose names it matches
// (files only, as IsMapName tells), each led by the pattern's folder part as
// typed, in NameBefore's order. Other arguments stay as they are.
ExpandedMaps ExpandWildcards(const std::vector<std::string>& args);

}  // namespace morvane
