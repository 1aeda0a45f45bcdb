// SPDX-License-Identifier: GPL-3.0-or-later
// The markers the pass looks for in a line. Each is a plain substring test:
// exact bytes, case-sensitive, anywhere in the line.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "always_inline.h"

namespace morvane {

enum Marker : unsigned {
  kPolylineMarker = 1u << 0,    // "[POLYLINE]"
  kStreetDescMarker = 1u << 1,  // "StreetDesc="
  kLabelMarker = 1u << 2,       // "Label="
  kTypeMarker = 1u << 3,        // "Type="
  kData0Marker = 1u << 4,       // "Data0="
  kEndMarker = 1u << 5,         // "[END]"
  kHeaderMarker = 1u << 6,      // "[IMG ID]", the map's header
  kOtherDataMarker = 1u << 7,   // "Data1=" to "Data9=": the points of another level
};

// The set of markers the line contains, found in one scan for "=" and "[",
// which every marker holds: a long coordinate line has only its key's "=".
unsigned FindMarkers(std::string_view line);

namespace markers {

inline unsigned MarkerIf(bool found, Marker marker) { return found ? unsigned{marker} : 0u; }

// `text` is a literal; its length is known here, so the compare is inlined.
template <std::size_t N>
bool EndsAt(std::string_view line, std::size_t end, const char (&text)[N]) {
  constexpr std::size_t kLength = N - 1;
  return end >= kLength && std::memcmp(line.data() + end - kLength, text, kLength) == 0;
}

template <std::size_t N>
bool StartsAt(std::string_view line, std::size_t begin, const char (&text)[N]) {
  constexpr std::size_t kLength = N - 1;
  return line.size() - begin >= kLength && std::memcmp(line.data() + begin, text, kLength) == 0;
}

// The key marker whose "=" stands at `equals`; the byte before the "=" tells
// which one it can be.
MORVANE_INLINE unsigned KeyEndingAt(std::string_view line, std::size_t equals) {
  if (equals == 0) return 0;
  switch (line[equals - 1]) {
    case 'c':
      return MarkerIf(EndsAt(line, equals, "StreetDesc"), kStreetDescMarker);
    case 'l':
      return MarkerIf(EndsAt(line, equals, "Label"), kLabelMarker);
    case 'e':
      return MarkerIf(EndsAt(line, equals, "Type"), kTypeMarker);
    case '0':
      return MarkerIf(EndsAt(line, equals, "Data0"), kData0Marker);
    default:
      // "Data1" to "Data9".
      return MarkerIf(static_cast<unsigned char>(line[equals - 1] - '1') < 9 &&
                          EndsAt(line, equals - 1, "Data"),
                      kOtherDataMarker);
  }
}

// The section marker whose "[" stands at `bracket`.
MORVANE_INLINE unsigned SectionStartingAt(std::string_view line, std::size_t bracket) {
  return MarkerIf(StartsAt(line, bracket, "[POLYLINE]"), kPolylineMarker) |
         MarkerIf(StartsAt(line, bracket, "[END]"), kEndMarker) |
         MarkerIf(StartsAt(line, bracket, "[IMG ID]"), kHeaderMarker);
}

// The marker whose "=" or "[" stands at `at`.
MORVANE_INLINE unsigned MarkerAt(std::string_view line, std::size_t at) {
  return line[at] == '=' ? KeyEndingAt(line, at) : SectionStartingAt(line, at);
}

}  // namespace markers

// The same, from the places of "=" and "[" in the line: bit i of `notes` set
// for one at offset i. Inline: the pass calls it for every line.
MORVANE_INLINE unsigned FindMarkers(std::string_view line, std::uint64_t notes) {
  unsigned found = 0;
  for (; notes != 0; notes &= notes - 1) {
    found |= markers::MarkerAt(line, static_cast<unsigned>(std::countr_zero(notes)));
  }
  return found;
}

}  // namespace morvane
