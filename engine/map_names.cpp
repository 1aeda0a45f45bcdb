// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/map_names.h"

#include <algorithm>

namespace morvane {
namespace {

// Lowers ASCII A to Z only; every other byte, including each byte of a multi-byte UTF-8 sequence,
// passes through unchanged.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// `name` ends in `end`, ASCII letters in any case; `end` is lower case.
bool EndsWithFolded(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char want, char have) { return want == Folded(have); });
}

}  // namespace

bool EndsInGz(std::string_view name) { return EndsWithFolded(name, ".gz"); }

bool IsMapName(std::string_view name) {
  if (EndsInGz(name)) name.remove_suffix(3);
  // Once ".gz" is cut, "Town.MP.gz" is tested as "Town.MP" and counts, "x_out.mp" does not, and
  // the size check turns away a bare ".mp" with nothing before it.
  return EndsWithFolded(name, ".mp") && !EndsWithFolded(name, "_out.mp") && name.size() > 3;
}

bool NameBefore(std::string_view a, std::string_view b) {
  const auto folded_less = [](char x, char y) {
    return static_cast<unsigned char>(Folded(x)) < static_cast<unsigned char>(Folded(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) {
    return true;
  }
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) {
    return false;
  }
  // Names equal but for ASCII case are ordered by their raw bytes, so the order is total: "A.mp"
  // comes before "a.mp", as 'A' is 0x41 and 'a' is 0x61.
  return a < b;
}

}  // namespace morvane
