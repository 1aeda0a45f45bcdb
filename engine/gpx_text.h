// SPDX-License-Identifier: GPL-3.0-or-later
// What a GPX file is made of: the points of a coordinate list, and XML text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct GeoPoint {
  std::string_view lat, lon;  // decimal text, as the map has it
};

// The points of a "Data0=" value, "(lat,lon),(lat,lon),...": false unless
// every one is a decimal latitude in [-90, 90] and longitude in [-180, 180].
bool ReadPoints(std::string_view coordinates, std::vector<GeoPoint>& points);

// The XML text of `utf8`: "&", "<", ">", quotes escaped, and characters
// XML 1.0 does not allow as U+FFFD.
std::string XmlText(std::string_view utf8);

}  // namespace morvane
