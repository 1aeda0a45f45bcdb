// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_text.h"

#include "letter_table.h"
#include "unicode_data.h"

namespace morvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `at`, which moves past it; an ill-formed sequence is
// U+FFFD and its first byte only.
char32_t DecodeAt(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  ++at;
  if (lead < 0x80) return lead;
  std::size_t length;
  char32_t c;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacement;
  }
  if (text.size() - at < length) return kReplacement;
  for (std::size_t k = 0; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF)) return kReplacement;
    c = (c << 6) | (next & 0x3F);
  }
  at += length;
  return c;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// The code point at `at` of UTF-16 text, which moves past it.
char32_t DecodeAt(std::u16string_view text, std::size_t& at) {
  const char32_t c = text[at++];
  if (c >= 0xD800 && c <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
    return 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00);
  }
  return c;
}

bool HasMarks(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = DecodeAt(utf8, at);
    if (c <= 0xFFFF && LetterOf(static_cast<char16_t>(c)).kind == Letter::kMark) return true;
  }
  return false;
}

// Appends what `c` reads as to `out`: false, and nothing, for a combining
// mark unless `marks` are taken as they are.
bool AppendRead(char32_t c, bool marks, std::u32string& out) {
  if (c > 0xFFFF) {
    out += c;
    return true;
  }
  const Letter& letter = LetterOf(static_cast<char16_t>(c));
  switch (letter.kind) {
    case Letter::kLetter:
      out += letter.folded[0];
      if (letter.folded[1] != 0) out += letter.folded[1];
      break;
    case Letter::kBlank:
      if (!out.empty() && out.back() != U' ') out += U' ';
      break;
    case Letter::kDash:
      out += U'-';
      break;
    case Letter::kMark:
      if (!marks) return false;
      out += c;
      break;
    case Letter::kDrop:
      break;
  }
  return true;
}

void TrimEnd(std::u32string& text) {
  while (!text.empty() && text.back() == U' ') text.pop_back();
}

// A part in brackets at the end goes, when something comes before it:
// "Мира (Северный)" is read as "Мира".
void DropBracketedEnd(std::u32string& text) {
  if (text.empty() || (text.back() != U')' && text.back() != U']')) return;
  const char32_t close = text.back();
  const char32_t open = close == U')' ? U'(' : U'[';
  int depth = 0;
  for (std::size_t at = text.size(); at-- > 0;) {
    if (text[at] == close) ++depth;
    if (text[at] == open && --depth == 0) {
      if (at == 0) return;
      text.resize(at);
      TrimEnd(text);
      return;
    }
  }
}

}  // namespace

void NameText::Assign(std::string_view utf8) {
  if (HasDisplayCodes(utf8)) {
    codes_.Remove(utf8, codeless_);
    utf8 = codeless_;
  }
  if (!FoldUtf8(utf8)) FoldComposed(utf8);
  TrimEnd(folded_);
  DropBracketedEnd(folded_);
  base_made_ = false;
}

bool NameText::FoldUtf8(std::string_view utf8) {
  folded_.clear();
  for (std::size_t at = 0; at < utf8.size();) {
    if (!AppendRead(DecodeAt(utf8, at), false, folded_)) return false;
  }
  return true;
}

// A letter and its marks written apart read as the letter they make.
void NameText::FoldComposed(std::string_view utf8) {
  composing_.clear();
  for (std::size_t at = 0; at < utf8.size();) AppendUtf16(DecodeAt(utf8, at), composing_);
  unicode::Compose(composing_);
  folded_.clear();
  for (std::size_t at = 0; at < composing_.size();) {
    AppendRead(DecodeAt(composing_, at), true, folded_);
  }
}

const std::u32string& NameText::base() {
  if (base_made_) return base_;
  base_.clear();
  for (const char32_t c : folded_) {
    if (c > 0xFFFF) {
      base_ += c;
      continue;
    }
    const Letter& letter = LetterOf(static_cast<char16_t>(c));
    if (letter.base[0] == 0) continue;  // a mark left apart
    if (letter.base[0] == u' ' && (base_.empty() || base_.back() == U' ')) continue;
    base_ += letter.base[0];
    if (letter.base[1] != 0) base_ += letter.base[1];
  }
  TrimEnd(base_);
  base_made_ = true;
  return base_;
}

std::string FoldText(std::string_view utf8) {
  std::u16string text;
  for (std::size_t at = 0; at < utf8.size();) AppendUtf16(DecodeAt(utf8, at), text);
  if (HasMarks(utf8)) unicode::Compose(text);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = DecodeAt(text, at);
    const Letter* letter = c <= 0xFFFF ? &LetterOf(static_cast<char16_t>(c)) : nullptr;
    if (letter == nullptr || letter->kind != Letter::kLetter) {
      AppendUtf8(c, out);
      continue;
    }
    AppendUtf8(letter->folded[0], out);
    if (letter->folded[1] != 0) AppendUtf8(letter->folded[1], out);
  }
  return out;
}

}  // namespace morvane
