// SPDX-License-Identifier: GPL-3.0-or-later
// The markers the pass looks for in a line. Each is a plain substring test:
// exact bytes, case-sensitive, anywhere in the line.
#pragma once

#include <string_view>

#include "line_hits.h"

namespace morvane {

enum Marker : unsigned {
  kPolylineMarker = 1u << 0,    // "[POLYLINE]"
  kStreetDescMarker = 1u << 1,  // "StreetDesc="
  kLabelMarker = 1u << 2,       // "Label="
  kTypeMarker = 1u << 3,        // "Type="
  kData0Marker = 1u << 4,       // "Data0="
  kEndMarker = 1u << 5,         // "[END]"
};

// The set of markers the line contains, found in one scan for "=" and "[",
// which every marker holds: a long coordinate line has only its key's "=".
unsigned FindMarkers(std::string_view line);

// The same, from the places of "=" and "[" the reader found; scans the line
// only when they are not known.
unsigned FindMarkers(std::string_view line, const LineHits& hits);

}  // namespace morvane
