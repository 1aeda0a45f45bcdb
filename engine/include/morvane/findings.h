// SPDX-License-Identifier: GPL-3.0-or-later
// What the pass finds, handed to its caller as it finds it: the map's code
// page, each polyline whose address street differs from its label, and the
// end. The run log (run_log.h) and each front end's report are made from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "morvane/name_kind.h"

namespace morvane {

// The bytes of one polyline's values, as the map holds them; they stay valid
// only during the call.
struct Mismatch {
  std::string_view street;       // its StreetDesc= value
  std::string_view label;        // its Label= value
  std::string_view coordinates;  // its Data0= value
  // Where it lies: its Data0= value, or where that has no points, its
  // first Data1= to Data9= value that has.
  std::string_view points;
};

// The mismatches of kinds the run does not show.
struct HiddenMismatches {
  KindMask kinds = 0;                               // the kinds hidden
  std::array<std::uint64_t, kNameKinds> by_kind{};  // how many of each were found
  std::uint64_t total() const { return by_kind[0] + by_kind[1] + by_kind[2]; }
};

class Findings {
 public:
  virtual ~Findings() = default;

  // The map's header declares the code page of its text: the value of its
  // CodePage= line, blanks around it gone. Before any mismatch, when at all.
  virtual void CodePage(std::string_view value) { (void)value; }

  virtual void Found(const Mismatch& mismatch) = 0;

  // Some kinds are not shown: they were not passed to Found, and End's
  // count is of those that were. Just before End.
  virtual void Hidden(const HiddenMismatches& hidden) { (void)hidden; }

  // The whole map is read: `mismatches` were found, and `output_name` is the
  // file name of the output as the host gives it (the file system's bytes;
  // UTF-8 on Windows). Comes before the files are closed.
  virtual void End(std::uint64_t mismatches, std::string_view output_name) = 0;
};

}  // namespace morvane
