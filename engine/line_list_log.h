// SPDX-License-Identifier: GPL-3.0-or-later
// A run log in memory, for tests and benchmarks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morvane/run_log.h"

namespace morvane {

// Keeps the lines in memory.
class LineListLog : public RunLog {
 public:
  void Append(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace morvane
