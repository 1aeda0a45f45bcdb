// SPDX-License-Identifier: GPL-3.0-or-later
// The name of the file that holds a new output until it is complete:
// "roads.mp_out.mp.morvane-unfinished-k3x9qa.tmp" beside "roads.mp_out.mp",
// so that one found after a power cut tells what it is, and that it may go;
// and of the earlier output's second name while it becomes the backup,
// "roads.mp_out.mp.morvane-earlier-k3x9qa.tmp".
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace morvane::fs {

inline constexpr std::string_view kUnfinishedMark = ".morvane-unfinished-";
inline constexpr std::string_view kEarlierMark = ".morvane-earlier-";
inline constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of mkstemp
inline constexpr std::string_view kUnfinishedEnd = ".tmp";

// How many characters of the output's name the temporary names keep: all of
// them unless the name would pass `name_limit` characters, or the whole
// path, in a folder of `folder_length` with its separator, `path_limit`.
inline std::size_t KeptNameLength(std::size_t folder_length, std::size_t name_length,
                                  std::size_t name_limit, std::size_t path_limit) {
  const std::size_t added = kUnfinishedMark.size() + kUniqueLength + kUnfinishedEnd.size();
  const std::size_t by_name = name_limit > added ? name_limit - added : 0;
  const std::size_t by_path =
      path_limit > folder_length + added ? path_limit - folder_length - added : 0;
  return std::min({name_length, by_name, by_path});
}

}  // namespace morvane::fs
