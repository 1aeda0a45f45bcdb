// SPDX-License-Identifier: GPL-3.0-or-later
// The run log: what the pass finds, as an ordered list of lines that only
// grows, in the bytes the tool has always written them in. The program's
// words are Windows-1251; the map's values stand as the map holds them.
#pragma once

#include <string>
#include <string_view>

#include "morvane/findings.h"

namespace morvane {

class RunLog : public Findings {
 public:
  // One line; an empty text is an empty line.
  virtual void Append(std::string_view line) = 0;

  // Each mismatch as its street, " Координати: " and its coordinates.
  void Found(const Mismatch& mismatch) override;
  // The line HiddenLine gives, after the count.
  void Hidden(const HiddenMismatches& hidden) override;
  // "Найдено несовпадений: N", an empty line, and the line that names the
  // output and asks for it to be re-saved in GPSMapEdit.
  void End(std::uint64_t mismatches, std::string_view output_name) override;

 private:
  std::string hidden_;  // in Windows-1251; empty: none
  std::string line_;    // room for the next line, kept from one to the next
};

}  // namespace morvane
