#include "markers.h"

#include <cstring>

namespace morvane {
namespace {

// Markers that end in "=", by the text before it.
struct KeyMarker {
  std::string_view key;
  Marker marker;
};
constexpr KeyMarker kKeyMarkers[] = {
    {"StreetDesc", kStreetDescMarker},
    {"Label", kLabelMarker},
    {"Type", kTypeMarker},
    {"Data0", kData0Marker},
};

// Markers that begin with "[", by the text after it.
constexpr KeyMarker kSectionMarkers[] = {
    {"POLYLINE]", kPolylineMarker},
    {"END]", kEndMarker},
};

unsigned KeysEndingAt(std::string_view line, std::size_t equals) {
  const std::string_view before = line.substr(0, equals);
  unsigned found = 0;
  for (const auto& m : kKeyMarkers) {
    if (before.ends_with(m.key)) found |= m.marker;
  }
  return found;
}

unsigned SectionsStartingAt(std::string_view line, std::size_t bracket) {
  const std::string_view after = line.substr(bracket + 1);
  unsigned found = 0;
  for (const auto& m : kSectionMarkers) {
    if (after.starts_with(m.key)) found |= m.marker;
  }
  return found;
}

template <typename Check>
unsigned ScanFor(std::string_view line, char byte, Check check) {
  unsigned found = 0;
  const char* const data = line.data();
  const char* p = data;
  const char* const end = data + line.size();
  while ((p = static_cast<const char*>(std::memchr(p, byte, end - p))) != nullptr) {
    found |= check(line, static_cast<std::size_t>(p - data));
    ++p;
  }
  return found;
}

}  // namespace

unsigned FindMarkers(std::string_view line) {
  if (line.empty()) return 0;
  return ScanFor(line, '=', KeysEndingAt) | ScanFor(line, '[', SectionsStartingAt);
}

}  // namespace morvane
