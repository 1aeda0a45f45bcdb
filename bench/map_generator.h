// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic road map in the Polish format for the benchmarks: the layout
// GPSMapEdit saves (Windows-1251, CR LF, a header, POI, POLYLINE and POLYGON
// sections), mostly long coordinate lines. The same options gives the same bytes
// on every host: the generator has its own RNG and formats its own numbers.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::bench {

struct MapOptions {
  std::uint64_t size = 64ull << 20;  // reached or passed by at most a section
  std::uint64_t seed = 1;
  std::uint64_t mismatches = 1000;  // polylines whose StreetDesc= differs from Label=
  std::uint64_t long_line = 0;      // bytes of one extra Data0= line, 0 for none
  // Points of a mismatching road, for reports of short lines; 0: as any road.
  std::uint64_t mismatch_points = 0;
};

struct MapCounts {
  std::uint64_t bytes = 0;
  std::uint64_t sections = 0;
  std::uint64_t polylines = 0;
  std::uint64_t street_descs = 0;  // polylines with a StreetDesc= line
  std::uint64_t mismatches = 0;    // fewer than wanted only when street_descs are
};

// Throws std::runtime_error when the file cannot be written.
MapCounts WriteMap(const MapOptions& options, const std::string& path);

}  // namespace morvane::bench
