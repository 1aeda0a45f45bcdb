// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/run_log.h"

#include <string>

#include "morvane/cp1251.h"
#include "morvane/report_text.h"
#include "report_words.h"

namespace morvane {
namespace {

// The report's UTF-8 words, converted to Windows-1251 for the log, where the map's bytes go in
// unconverted.
struct Cp1251Words {
  std::string coordinates = Utf8ToCp1251(words::kCoordinates);
  std::string found = Utf8ToCp1251(words::kFound);
  std::string result_before = Utf8ToCp1251(words::kResultBefore);
  std::string result_after = Utf8ToCp1251(words::kResultAfter);
};

const Cp1251Words& Words() {
  // Built on the first call and reused after that; a function-local static is initialised once
  // even across threads.
  static const Cp1251Words words;
  return words;
}

}  // namespace

void RunLog::Found(const Mismatch& mismatch) {
  // The map's own bytes are appended as they are, unlike the report, which decodes them.
  line_.assign(mismatch.street);
  line_ += Words().coordinates;
  line_ += mismatch.coordinates;
  Append(line_);
}

// The line is built in UTF-8 by the report's HiddenLine, converted, and kept until End writes it.
void RunLog::Hidden(const HiddenMismatches& hidden) { hidden_ = Utf8ToCp1251(HiddenLine(hidden)); }

void RunLog::End(std::uint64_t mismatches, std::string_view output_name) {
  Append(Words().found + std::to_string(mismatches));
  if (!hidden_.empty()) Append(hidden_);
  Append("");
  // The name as the host gives it, in the program's code page: a character
  // Windows-1251 lacks becomes "?".
  Append(Words().result_before + Utf8ToCp1251(output_name) + Words().result_after);
}

}  // namespace morvane
