// SPDX-License-Identifier: GPL-3.0-or-later
// A street name as the kinds compare it (name_kind.h tells the rules): code
// points after the display codes, case, quote marks, dashes, blanks and a
// bracketed part at the end are dealt with; and the same without diacritics.
#pragma once

#include <string>
#include <string_view>

#include "label_codes.h"

namespace morvane {

// Where a text's first word ends (its size when it has one word), where
// its last word begins (0 when it has one), and whether its first word
// holds a dot or a slash.
struct Words {
  std::size_t first_end;
  std::size_t last_begin;
  bool joint;
};
Words WordsOf(std::u32string_view text);

// Reusable: its buffers keep their room from one name to the next.
class NameText {
 public:
  // `utf8` normalised; an ill-formed sequence reads as U+FFFD.
  void Assign(std::string_view utf8);

  // Folded: "ё" as "е", no quote marks, one kind of dash, single blanks
  // and none at the ends, no bracketed part at the end. Valid until the
  // next Assign.
  std::u32string_view folded() const { return {folded_.data(), folded_size_}; }
  // WordsOf(folded()), known from the reading.
  const Words& folded_words() const { return words_; }

  // The folded text without diacritics, made on the first call.
  std::u32string_view base();
  // Whether the base is not the folded text itself.
  bool marked() const { return marked_; }

 private:
  enum class Read { kDone, kCodes, kMarks };
  Read FoldUtf8(std::string_view utf8, bool codes_gone);
  void FoldComposed(std::string_view utf8);

  CodeRemover codes_;
  std::string codeless_;
  std::u16string composing_;
  // Room that only grows, of which the first *_size_ units are the text.
  std::u32string folded_, base_;
  std::size_t folded_size_ = 0, base_size_ = 0;
  Words words_ = {};
  // Where the reading put its first and last blank and its first dot or
  // slash, before the end was cut.
  std::size_t first_blank_ = 0, last_blank_ = 0, first_joint_ = 0;
  bool base_made_ = false;
  bool marked_ = false;
};

// `utf8` with every letter case folded as the kinds fold it ("ё" as "е"),
// and nothing else changed: for finding a name as the kinds would.
std::string FoldText(std::string_view utf8);

}  // namespace morvane
