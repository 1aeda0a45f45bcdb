// SPDX-License-Identifier: GPL-3.0-or-later
// Where the pass reports: an ordered list of lines it only appends to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class RunLog {
 public:
  virtual ~RunLog() = default;
  // One line, in Windows-1251; an empty text is an empty line.
  virtual void Append(std::string_view line) = 0;
};

// Keeps the lines in memory.
class LineListLog : public RunLog {
 public:
  void Append(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace morvane
