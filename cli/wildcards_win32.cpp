// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>

#include "morvane/file_system.h"
#include "morvane/map_names.h"
#include "wildcards.h"

namespace morvane {
namespace {

// Where the last path part begins: after the last separator, or a drive's
// colon ("C:*.mp").
std::size_t LastPartStart(std::string_view arg) {
  const auto separator = arg.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// The map names in the folder of `pattern` that it matches; none where the
// folder cannot be read.
std::vector<std::string> MatchingNames(const std::string& pattern) {
  std::vector<std::string> names;
  std::wstring system;
  try {
    system = fs::SystemPath(pattern);
  } catch (...) {
    return names;  // not UTF-8: no name matches it
  }
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(system.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // The system matches the short 8.3 names too ("*.mp" finds "a.mpx" by
    // "A~1.MP"); the whole name decides.
    std::string name = fs::Utf8FromWide(found.cFileName);
    if (IsMapName(name)) names.push_back(std::move(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return NameBefore(a, b); });
  return names;
}

}  // namespace

bool HasWildcards(std::string_view arg) {
  return arg.find_first_of("*?", LastPartStart(arg)) != std::string_view::npos;
}

ExpandedMaps ExpandWildcards(const std::vector<std::string>& args) {
  ExpandedMaps expanded;
  for (const std::string& arg : args) {
    if (!HasWildcards(arg)) {
      expanded.maps.push_back(arg);
      continue;
    }
    const std::vector<std::string> names = MatchingNames(arg);
    if (names.empty()) expanded.unmatched.push_back(arg);
    const std::string folder = arg.substr(0, LastPartStart(arg));
    for (const std::string& name : names) expanded.maps.push_back(folder + name);
  }
  return expanded;
}

}  // namespace morvane
