// SPDX-License-Identifier: GPL-3.0-or-later
// The kind of a mismatch: whether a polyline's address street and its label,
// read as text, are the same name written otherwise, likely a typo, or
// different names.
//
// Each name is first read on its own:
// - Display codes go: "~[...]" codes and their raw bytes 0x01 to 0x06 and
//   0x1b to 0x1f, the separators (0x1b2b, 0x1b2c, 0x1c to 0x1f) as a blank.
//   A road number right after a shield code (0x01 to 0x06, 0x2a to 0x2f), up
//   to the next blank, goes too when a name follows it: "~[0x05]P-23 улица
//   Мира" reads as "улица Мира", "~[0x05]P-23" as "P-23".
// - Case is folded letter by letter, as the lower case of the upper case
//   (Unicode's simple mappings); besides, "ß" is "ss", the Turkish "İ" and
//   "ı" are "i", and "ё" is "е". A letter written apart from its combining
//   marks is first composed with them. Letters beyond the basic
//   multilingual plane are compared as they are.
// - Quote marks and apostrophes (" ' « » „ “ ” ‘ ’ ‹ › and the like) and
//   invisible characters go; every dash and the minus read as "-"; blanks of
//   any width run together, and none is left at the ends.
// - A part in round or square brackets at the end goes ("Мира (Северный)"),
//   unless nothing comes before it.
// - A street-type word (street_types.txt) as the name's first or last word,
//   full or short, with or without its dot, or as the ending of the last
//   word where the file allows it ("Hauptstraße"), is the name's type and the
//   rest its core. A short form joined to the name by its dot ("ул.Мира")
//   counts too. A name may be read in several ways: with no type at all, or
//   with each type word found.
//
// Then the two names are compared, reading against reading. Two readings
// match when their cores are the same text and their types allow it: one of
// them has no type, or both stand for a type in common. A short form that
// stands for several types ("пр." for проспект and проезд) matches each of
// them; two different types ("проспект", "проезд") never match.
// - kSame: a pair of readings matches.
// - kNear: not kSame, but a pair of readings matches once diacritics are
//   taken off both names too ("ul. Łódzka", "ulica Lodzka"): each letter as
//   the first letter of its canonical decomposition, and "ł", "đ", "ð",
//   "ø", "ħ", "ŧ", "ŀ", "ƀ", "ɨ", "ƶ", "ǥ", "æ" (as "ae"), "œ" (as "oe")
//   and the Ukrainian "ґ" (as "г") as the letters they are written from; or
//   the cores of such a pair are one edit apart (a letter added, dropped or
//   changed, or two neighbours swapped) when the shorter core has 4 to 7
//   letters, up to two edits from 8 letters on. Here letters are the
//   characters of the core but its blanks, and the type word is not part of
//   the core: when both names have one, the two whole names are not
//   compared for edits. Cores whose digits differ ("1-я", "2-я") are never
//   edits apart: they name different streets.
// - kDifferent: everything else, and always when a name is empty once read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class NameKind : unsigned char { kSame, kNear, kDifferent };
inline constexpr std::size_t kNameKinds = 3;

// A set of kinds, a bit each: the kinds a run shows.
using KindMask = unsigned char;
constexpr KindMask KindBit(NameKind kind) {
  return static_cast<KindMask>(1u << static_cast<unsigned>(kind));
}
inline constexpr KindMask kAllKinds = 0b111;

// "same", "near", "different": the words of --show and of the exports.
std::string_view KindKey(NameKind kind);

// The kinds of a comma list of keys ("same,near"); none when the list is
// empty or holds anything else.
std::optional<KindMask> ParseKindKeys(std::string_view keys);

// The report's words in UTF-8: "одинаковы при чтении", "похоже на опечатку",
// "различны".
std::string_view KindWords(NameKind kind);

// Classifies many pairs, without allocating once its buffers have grown,
// and remembers the kinds of the last pairs it met.
class NameClassifier {
 public:
  NameClassifier();
  ~NameClassifier();
  NameClassifier(NameClassifier&&) noexcept;
  NameClassifier& operator=(NameClassifier&&) noexcept;

  // The kind of a mismatch, on its two names as UTF-8 text (decoded from
  // the map's code page); an ill-formed sequence reads as U+FFFD.
  NameKind Classify(std::string_view street, std::string_view label);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

// As NameClassifier::Classify, with a classifier the calling thread keeps.
NameKind ClassifyNames(std::string_view street, std::string_view label);

// `utf8` with its case folded as the kinds fold it ("ё" as "е" among it)
// and nothing else changed: for finding text as the kinds would read it.
std::string FoldForSearch(std::string_view utf8);

}  // namespace morvane
