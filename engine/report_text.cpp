// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/report_text.h"

#include <string>

#include "report_words.h"

namespace morvane {

void ReportText::CodePage(std::string_view value) {
  decoder_ = TextDecoder(value);
  if (!decoder_.supported()) UnknownCodePage(value);
}

void ReportText::Found(const Mismatch& mismatch) {
  line_.clear();
  decoder_.AppendUtf8(mismatch.street, line_);
  line_ += words::kCoordinates;
  decoder_.AppendUtf8(mismatch.coordinates, line_);
  Line(line_);
}

void ReportText::End(std::uint64_t mismatches, std::string_view output_name) {
  line_.assign(words::kFound);
  line_ += std::to_string(mismatches);
  Line(line_);
  Line("");
  line_.assign(words::kResultBefore);
  line_ += output_name;
  line_ += words::kResultAfter;
  Line(line_);
}

}  // namespace morvane
