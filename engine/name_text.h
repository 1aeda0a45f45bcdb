// SPDX-License-Identifier: GPL-3.0-or-later
// A street name as the kinds compare it (name_kind.h tells the rules): code
// points after the display codes, case, quote marks, dashes, blanks and a
// bracketed part at the end are dealt with; and the same without diacritics.
#pragma once

#include <string>
#include <string_view>

#include "label_codes.h"

namespace morvane {

// Reusable: its buffers keep their room from one name to the next.
class NameText {
 public:
  // `utf8` normalised; an ill-formed sequence reads as U+FFFD.
  void Assign(std::string_view utf8);

  // Folded: "ё" as "е", no quote marks, one kind of dash, single blanks
  // and none at the ends, no bracketed part at the end.
  const std::u32string& folded() const { return folded_; }

  // The folded text without diacritics, made on the first call.
  const std::u32string& base();

 private:
  bool FoldUtf8(std::string_view utf8);
  void FoldComposed(std::string_view utf8);

  CodeRemover codes_;
  std::string codeless_;
  std::u16string composing_;
  std::u32string folded_;
  std::u32string base_;
  bool base_made_ = false;
};

// `utf8` with every letter case folded as the kinds fold it ("ё" as "е"),
// and nothing else changed: for finding a name as the kinds would.
std::string FoldText(std::string_view utf8);

}  // namespace morvane
