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

// Where a read text is written: room for at least two units for each
// code point still to come.
class Writer {
 public:
  Writer(std::u32string& room, std::size_t most) {
    if (room.size() < most) room.resize(most);
    begin_ = end_ = room.data();
  }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  void PutPlain(char16_t folded) { *end_++ = folded; }
  // Whether a letter put loses something without its diacritics.
  bool marked() const { return marked_; }
  // Where the first and the last blank were put (npos: none), and the
  // first dot or slash.
  std::size_t first_blank() const { return first_blank_; }
  std::size_t last_blank() const { return last_blank_; }
  std::size_t first_joint() const { return first_joint_; }

  // What `c` reads as; false, and nothing, for a combining mark unless
  // `marks` are taken as they are.
  bool Put(char32_t c, bool marks) {
    if (c > 0xFFFF) {
      *end_++ = c;
      return true;
    }
    const Letter& letter = LetterOf(static_cast<char16_t>(c));
    if (letter.plain) {
      *end_++ = letter.folded[0];
      return true;
    }
    marked_ |= letter.marked;
    switch (letter.kind) {
      case Letter::kLetter:
        if ((c == U'.' || c == U'/') && first_joint_ == npos) first_joint_ = size();
        [[fallthrough]];
      case Letter::kDash:
        *end_++ = letter.folded[0];
        if (letter.folded[1] != 0) *end_++ = letter.folded[1];
        break;
      case Letter::kBlank:
        if (end_ != begin_ && end_[-1] != U' ') {
          last_blank_ = size();
          if (first_blank_ == npos) first_blank_ = last_blank_;
          *end_++ = U' ';
        }
        break;
      case Letter::kMark:
        if (!marks) return false;
        *end_++ = c;
        break;
      case Letter::kDrop:
        break;
    }
    return true;
  }

 private:
  static constexpr std::size_t npos = std::u32string_view::npos;
  char32_t* begin_;
  char32_t* end_;
  bool marked_ = false;
  std::size_t first_blank_ = npos, last_blank_ = npos, first_joint_ = npos;
};

// The words of `text`, whose reading put its first and last blank and its
// first dot or slash where they say (npos for none), before its end was cut.
Words WordsRead(std::u32string_view text, std::size_t first_blank, std::size_t last_blank,
                std::size_t first_joint) {
  if (first_blank >= text.size()) return {text.size(), 0, first_joint < text.size()};
  Words words{first_blank, last_blank + 1, first_joint < first_blank};
  if (last_blank >= text.size()) {
    // The cut took the last blank: the last word is found again.
    words.last_begin = text.size();
    while (text[words.last_begin - 1] != U' ') --words.last_begin;
  }
  return words;
}

std::size_t TrimEnd(const char32_t* text, std::size_t size) {
  while (size > 0 && text[size - 1] == U' ') --size;
  return size;
}

// A part in brackets at the end goes, when something comes before it:
// "Мира (Северный)" is read as "Мира".
std::size_t DropBracketedEnd(const char32_t* text, std::size_t size) {
  if (size == 0 || (text[size - 1] != U')' && text[size - 1] != U']')) return size;
  const char32_t close = text[size - 1];
  const char32_t open = close == U')' ? U'(' : U'[';
  int depth = 0;
  for (std::size_t at = size; at-- > 0;) {
    if (text[at] == close) ++depth;
    if (text[at] == open && --depth == 0) return at == 0 ? size : TrimEnd(text, at);
  }
  return size;
}

}  // namespace

Words WordsOf(std::u32string_view text) {
  Words words{0, text.size(), false};
  for (; words.first_end < text.size() && text[words.first_end] != U' '; ++words.first_end) {
    words.joint = words.joint || text[words.first_end] == U'.' || text[words.first_end] == U'/';
  }
  while (words.last_begin > words.first_end && text[words.last_begin - 1] != U' ') {
    --words.last_begin;
  }
  if (words.last_begin == words.first_end) words.last_begin = 0;  // one word
  return words;
}

void NameText::Assign(std::string_view utf8) {
  Read read = FoldUtf8(utf8, false);
  if (read == Read::kCodes) {
    if (HasDisplayCodes(utf8)) {
      codes_.Remove(utf8, codeless_);
      utf8 = codeless_;
    }
    read = FoldUtf8(utf8, true);
  }
  if (read == Read::kMarks) FoldComposed(utf8);
  folded_size_ = DropBracketedEnd(folded_.data(), TrimEnd(folded_.data(), folded_size_));
  words_ = WordsRead(folded(), first_blank_, last_blank_, first_joint_);
  base_made_ = false;
}

// The hottest loop: ASCII and two-byte sequences, most of every name, are
// decoded here, the rest by DecodeAt.
NameText::Read NameText::FoldUtf8(std::string_view utf8, bool codes_gone) {
  Writer out(folded_, 2 * utf8.size());
  const Letter* const low = LowLetters();
  const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  const std::size_t pairs_end = size > 0 ? size - 1 : 0;  // where two bytes can be read
  for (std::size_t at = 0; at < size;) {
    const unsigned lead = bytes[at];
    char32_t c;
    if (lead < 0x80) {
      // Display codes begin so (label_codes.h).
      if (!codes_gone && (lead < 0x20 || lead == '~')) return Read::kCodes;
      c = lead;
      ++at;
    } else if (lead - 0xC2 <= 0xDF - 0xC2 && at < pairs_end && (bytes[at + 1] ^ 0x80u) < 0x40) {
      c = (lead & 0x1F) << 6 | (bytes[at + 1] ^ 0x80u);
      at += 2;
    } else {
      std::size_t next = at;  // a copy: `at` stays out of memory
      c = DecodeAt(utf8, next);
      at = next;
    }
    if (c < kLowLetters && low[c].plain) {
      out.PutPlain(low[c].folded[0]);
      continue;
    }
    if (!out.Put(c, false)) return Read::kMarks;
  }
  folded_size_ = out.size();
  marked_ = out.marked();
  first_blank_ = out.first_blank(), last_blank_ = out.last_blank();
  first_joint_ = out.first_joint();
  return Read::kDone;
}

// A letter and its marks written apart read as the letter they make.
void NameText::FoldComposed(std::string_view utf8) {
  composing_.clear();
  for (std::size_t at = 0; at < utf8.size();) AppendUtf16(DecodeAt(utf8, at), composing_);
  unicode::Compose(composing_);
  Writer out(folded_, 2 * composing_.size());
  for (std::size_t at = 0; at < composing_.size();) out.Put(DecodeAt(composing_, at), true);
  folded_size_ = out.size();
  marked_ = out.marked();
  first_blank_ = out.first_blank(), last_blank_ = out.last_blank();
  first_joint_ = out.first_joint();
}

std::u32string_view NameText::base() {
  if (base_made_) return {base_.data(), base_size_};
  if (base_.size() < 2 * folded_size_) base_.resize(2 * folded_size_);
  char32_t* const begin = base_.data();
  char32_t* end = begin;
  for (const char32_t c : folded()) {
    if (c > 0xFFFF) {
      *end++ = c;
      continue;
    }
    const Letter& letter = LetterOf(static_cast<char16_t>(c));
    if (letter.base[0] == 0) continue;  // a mark left apart
    if (letter.base[0] == u' ' && (end == begin || end[-1] == U' ')) continue;
    *end++ = letter.base[0];
    if (letter.base[1] != 0) *end++ = letter.base[1];
  }
  base_size_ = TrimEnd(begin, static_cast<std::size_t>(end - begin));
  base_made_ = true;
  return {begin, base_size_};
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
