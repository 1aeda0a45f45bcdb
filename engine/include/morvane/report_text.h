// SPDX-License-Identifier: GPL-3.0-or-later
// The report as a person reads it, the same in every front end: the lines of
// the run log in UTF-8, the map's values decoded by its code page
// (code_page.h), the program's words in Russian and the output's name whole.
#pragma once

#include <string>
#include <string_view>

#include "morvane/code_page.h"
#include "morvane/findings.h"

namespace morvane {

// The line after the count when kinds are hidden: "Скрыто несовпадений: 3
// (одинаковы при чтении: 3)".
std::string HiddenLine(const HiddenMismatches& hidden);

class ReportText : public Findings {
 public:
  void CodePage(std::string_view value) override;
  void Found(const Mismatch& mismatch) override;
  void Hidden(const HiddenMismatches& hidden) override { hidden_ = HiddenLine(hidden); }
  void End(std::uint64_t mismatches, std::string_view output_name) override;

 protected:
  // One line of the report; an empty text is an empty line.
  virtual void Line(std::string_view utf8) = 0;
  // The map declares a code page the report cannot be shown in; its text is
  // shown as Windows-1251.
  virtual void UnknownCodePage(std::string_view value) { (void)value; }

 private:
  TextDecoder decoder_;
  std::string hidden_;  // the line after the count; empty: none
  std::string line_;    // room for the next line, kept from one to the next
};

}  // namespace morvane
