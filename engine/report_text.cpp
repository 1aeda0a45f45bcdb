// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/report_text.h"

#include <string>

#include "report_words.h"

namespace morvane {

std::string HiddenLine(const HiddenMismatches& hidden) {
  std::string line(words::kHidden);
  line += std::to_string(hidden.total());
  const char* lead = " (";
  // The kinds go in this fixed order, each only when its bit is set. `lead` turns from " (" into
  // ", " after the first one, giving "<total> (<kind>: <n>, <kind>: <n>)".
  for (const NameKind kind : {NameKind::kSame, NameKind::kNear, NameKind::kDifferent}) {
    if ((hidden.kinds & KindBit(kind)) == 0) continue;
    line += lead;
    line += KindWords(kind);
    line += ": ";
    line += std::to_string(hidden.by_kind[static_cast<std::size_t>(kind)]);
    lead = ", ";
  }
  // Closes the bracket that the first listed kind opened.
  if (hidden.kinds != 0) line += ')';
  return line;
}

void ReportText::CodePage(std::string_view value) {
  decoder_ = TextDecoder(value);
  if (!decoder_.supported()) UnknownCodePage(value);
}

void ReportText::Found(const Mismatch& mismatch) {
  line_.clear();
  // The street and coordinates are decoded from the map's code page to UTF-8; the program's own
  // words are UTF-8 already.
  decoder_.AppendUtf8(mismatch.street, line_);
  line_ += words::kCoordinates;
  decoder_.AppendUtf8(mismatch.coordinates, line_);
  Line(line_);
}

void ReportText::End(std::uint64_t mismatches, std::string_view output_name) {
  line_.assign(words::kFound);
  line_ += std::to_string(mismatches);
  Line(line_);
  // The hidden line is written only when one was set.
  if (!hidden_.empty()) Line(hidden_);
  Line("");
  line_.assign(words::kResultBefore);
  line_ += output_name;
  line_ += words::kResultAfter;
  Line(line_);
}

}  // namespace morvane
