// SPDX-License-Identifier: GPL-3.0-or-later
#include "markers.h"

#include <cstring>

#include "byte_scan.h"

namespace morvane {
namespace {

unsigned MarkerIf(bool found, Marker marker) { return found ? unsigned{marker} : 0u; }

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
unsigned KeyEndingAt(std::string_view line, std::size_t equals) {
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
      return 0;
  }
}

// The section marker whose "[" stands at `bracket`.
unsigned SectionStartingAt(std::string_view line, std::size_t bracket) {
  return MarkerIf(StartsAt(line, bracket, "[POLYLINE]"), kPolylineMarker) |
         MarkerIf(StartsAt(line, bracket, "[END]"), kEndMarker);
}

// The marker whose "=" or "[" stands at `at`.
unsigned MarkerAt(std::string_view line, std::size_t at) {
  return line[at] == '=' ? KeyEndingAt(line, at) : SectionStartingAt(line, at);
}

}  // namespace

unsigned FindMarkers(std::string_view line) {
  unsigned found = 0;
  const char* const data = line.data();
  ForEach<AnyOf<'=', '['>>(data, data + line.size(), [&](const char* p) {
    found |= MarkerAt(line, static_cast<std::size_t>(p - data));
  });
  return found;
}

unsigned FindMarkers(std::string_view line, const LineHits& hits) {
  if (!hits.known) return FindMarkers(line);
  unsigned found = 0;
  for (std::size_t i = 0; i < hits.count; ++i) found |= MarkerAt(line, hits.at[i]);
  return found;
}

}  // namespace morvane
