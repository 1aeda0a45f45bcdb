// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter_table.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

#include "unicode_data.h"

namespace morvane {
namespace {

constexpr std::size_t kBlockSize = 256;

struct Range {
  char16_t first, last;
};

bool InAny(char16_t c, std::initializer_list<Range> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

Letter::Kind KindOf(char16_t c) {
  if (InAny(c, {{0x09, 0x09},
                {0x20, 0x20},
                {0xA0, 0xA0},
                {0x1680, 0x1680},
                {0x2000, 0x200A},
                {0x202F, 0x202F},
                {0x205F, 0x205F},
                {0x3000, 0x3000}})) {
    return Letter::kBlank;
  }
  if (InAny(c, {{0x2D, 0x2D},
                {0x2010, 0x2015},
                {0x2212, 0x2212},
                {0x2E3A, 0x2E3B},
                {0xFE31, 0xFE32},
                {0xFE58, 0xFE58},
                {0xFE63, 0xFE63},
                {0xFF0D, 0xFF0D}})) {
    return Letter::kDash;
  }
  // The blocks of combining diacritical marks.
  if (InAny(c, {{0x0300, 0x036F},
                {0x1AB0, 0x1AFF},
                {0x1DC0, 0x1DFF},
                {0x20D0, 0x20FF},
                {0xFE20, 0xFE2F}})) {
    return Letter::kMark;
  }
  // Controls, surrogates (never a decoded text's), invisible characters.
  if (InAny(c, {{0x00, 0x1F},
                {0x7F, 0x9F},
                {0xD800, 0xDFFF},
                {0x00AD, 0x00AD},
                {0x061C, 0x061C},
                {0x180E, 0x180E},
                {0x200B, 0x200F},
                {0x202A, 0x202E},
                {0x2060, 0x2064},
                {0x2066, 0x206F},
                {0xFEFF, 0xFEFF}})) {
    return Letter::kDrop;
  }
  // Quote marks and apostrophes, straight, typographic, angled, CJK.
  if (InAny(c, {{0x22, 0x22},
                {0x27, 0x27},
                {0x60, 0x60},
                {0xAB, 0xAB},
                {0xB4, 0xB4},
                {0xBB, 0xBB},
                {0x02BB, 0x02BC},
                {0x2018, 0x201F},
                {0x2032, 0x2033},
                {0x2039, 0x203A},
                {0x275B, 0x275E},
                {0x2E42, 0x2E42},
                {0x300C, 0x300F},
                {0x301D, 0x301F},
                {0xFF02, 0xFF02},
                {0xFF07, 0xFF07}})) {
    return Letter::kDrop;
  }
  return Letter::kLetter;
}

struct Spelling {
  char16_t c;
  char16_t as[2];
};

// Where our folding is not the platform's. "ß" folds to "ss", as under
// Unicode's full folding; the Turkish dotted and dotless i both fold to
// "i", whose simple mappings the platforms do not share. The others are
// letters whose case folding is another letter's lower case (µ as μ, ſ as
// s, ς as σ, the Greek symbols, ǅ, the Kelvin sign...), which Windows'
// upper case leaves as they are.
constexpr Spelling kFolds[] = {
    {0x00DF, {u's', u's'}}, {0x1E9E, {u's', u's'}}, {0x0130, {u'i', 0}},   {0x0131, {u'i', 0}},
    {0x00B5, {0x03BC, 0}},  {0x017F, {u's', 0}},    {0x01C5, {0x01C6, 0}}, {0x01C8, {0x01C9, 0}},
    {0x01CB, {0x01CC, 0}},  {0x01F2, {0x01F3, 0}},  {0x03C2, {0x03C3, 0}}, {0x03D0, {0x03B2, 0}},
    {0x03D1, {0x03B8, 0}},  {0x03D5, {0x03C6, 0}},  {0x03D6, {0x03C0, 0}}, {0x03F0, {0x03BA, 0}},
    {0x03F1, {0x03C1, 0}},  {0x03F4, {0x03B8, 0}},  {0x03F5, {0x03B5, 0}}, {0x1C80, {0x0432, 0}},
    {0x1C81, {0x0434, 0}},  {0x1C82, {0x043E, 0}},  {0x1C83, {0x0441, 0}}, {0x1C84, {0x0442, 0}},
    {0x1C85, {0x0442, 0}},  {0x1C86, {0x044A, 0}},  {0x1C87, {0x0463, 0}}, {0x1C88, {0xA64B, 0}},
    {0x1E9B, {0x1E61, 0}},  {0x1FBE, {0x03B9, 0}},  {0x2126, {0x03C9, 0}}, {0x212A, {u'k', 0}},
    {0x212B, {0x00E5, 0}},
};

// Letters whose diacritic is part of the letter under Unicode, so that
// decomposition does not take it off.
constexpr Spelling kBases[] = {
    {0x0142, {u'l', 0}},    {0x0111, {u'd', 0}},   {0x00F0, {u'd', 0}}, {0x00F8, {u'o', 0}},
    {0x0127, {u'h', 0}},    {0x0167, {u't', 0}},   {0x0140, {u'l', 0}}, {0x0180, {u'b', 0}},
    {0x0268, {u'i', 0}},    {0x01B6, {u'z', 0}},   {0x01E5, {u'g', 0}}, {0x00E6, {u'a', u'e'}},
    {0x0153, {u'o', u'e'}}, {0x0491, {0x0433, 0}},  // ґ as г
};

const Spelling* Find(const Spelling* begin, const Spelling* end, char16_t c) {
  const Spelling* found = std::find_if(begin, end, [c](const Spelling& s) { return s.c == c; });
  return found == end ? nullptr : found;
}

bool IsMark(char16_t c) { return KindOf(c) == Letter::kMark; }

// The folded letter `c` without its diacritics.
void SetBase(char16_t c, Letter& letter) {
  char16_t parts[8];
  const std::size_t length = unicode::Decompose(c, parts, std::size(parts));
  if (length > 0 && std::all_of(parts + 1, parts + length, IsMark)) c = parts[0];
  const Spelling* own = Find(std::begin(kBases), std::end(kBases), c);
  letter.base[0] = own ? own->as[0] : c;
  letter.base[1] = own ? own->as[1] : 0;
}

Letter Make(char16_t c, char16_t platform_fold) {
  Letter letter{KindOf(c), false, false, {c, 0}, {c, 0}};
  switch (letter.kind) {
    case Letter::kLetter:
      break;
    case Letter::kBlank:
      letter.folded[0] = letter.base[0] = u' ';
      return letter;
    case Letter::kDash:
      letter.folded[0] = letter.base[0] = u'-';
      return letter;
    case Letter::kMark:
      letter.base[0] = 0;
      letter.marked = true;
      return letter;
    case Letter::kDrop:
      letter.folded[0] = letter.base[0] = 0;
      return letter;
  }
  if (const Spelling* own = Find(std::begin(kFolds), std::end(kFolds), c)) {
    letter.folded[0] = own->as[0];
    letter.folded[1] = own->as[1];
  } else {
    letter.folded[0] = platform_fold == 0x0451 ? char16_t{0x0435} : platform_fold;  // ё as е
  }
  if (letter.folded[1] != 0) {
    letter.base[0] = letter.folded[0];
    letter.base[1] = letter.folded[1];
  } else {
    SetBase(letter.folded[0], letter);
  }
  letter.marked = letter.base[0] != letter.folded[0] || letter.base[1] != letter.folded[1];
  // Dots and slashes are not plain: the reader marks where a short form may
  // join a name.
  letter.plain = !letter.marked && letter.folded[1] == 0 && c != u'.' && c != u'/';
  return letter;
}

std::unique_ptr<LetterBlock> MakeBlock(std::size_t number) {
  auto block = std::make_unique<LetterBlock>();
  const auto first = static_cast<char16_t>(number * kBlockSize);
  char16_t folds[kBlockSize];
  if (first >= 0xD800 && first <= 0xDFFF) {
    std::fill(std::begin(folds), std::end(folds), u'\0');
  } else {
    unicode::FoldCase(first, kBlockSize, folds);
  }
  for (std::size_t k = 0; k < kBlockSize; ++k) {
    block->letters[k] = Make(static_cast<char16_t>(first + k), folds[k]);
  }
  return block;
}

}  // namespace

std::atomic<const LetterBlock*> letter_blocks[0x10000 / kBlockSize];

const Letter& MakeLetterBlock(char16_t c) {
  std::atomic<const LetterBlock*>& slot = letter_blocks[c / kBlockSize];
  const LetterBlock* block = slot.load(std::memory_order_acquire);
  if (block == nullptr) {
    // Two threads may both make a block: the first one kept wins. Kept for
    // the program's life.
    std::unique_ptr<LetterBlock> made = MakeBlock(c / kBlockSize);
    if (slot.compare_exchange_strong(block, made.get(), std::memory_order_acq_rel)) {
      block = made.release();
    }
  }
  return block->letters[c % kBlockSize];
}

const Letter* LowLetters() {
  static const struct Low {
    Letter letters[kLowLetters];
    Low() {
      for (char32_t c = 0; c < kLowLetters; ++c) letters[c] = LetterOf(static_cast<char16_t>(c));
    }
  } low;
  return low.letters;
}

}  // namespace morvane
