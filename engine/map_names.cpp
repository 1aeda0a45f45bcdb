// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/map_names.h"

#include <algorithm>

namespace morvane {
namespace {

// `name` ends in `end`, ASCII letters in any case; `end` is lower case.
bool EndsWithFolded(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char want, char have) {
                      return want == (have >= 'A' && have <= 'Z' ? have + ('a' - 'A') : have);
                    });
}

}  // namespace

bool IsMapName(std::string_view name) {
  if (EndsWithFolded(name, ".gz")) name.remove_suffix(3);
  return EndsWithFolded(name, ".mp") && !EndsWithFolded(name, "_out.mp") && name.size() > 3;
}

}  // namespace morvane
