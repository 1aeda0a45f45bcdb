// SPDX-License-Identifier: GPL-3.0-or-later
// How the name classifier reads each character of the basic multilingual
// plane: as a letter, folded and without diacritics, or as a blank, a dash,
// a combining mark, or nothing. The platform's answers (unicode_data.h) are
// taken once for each block of 256 code points, when a text first needs
// one, and kept for the program's life; the rules of our own come on top,
// the same on every platform.
#pragma once

#include <cstdint>

namespace morvane {

struct Letter {
  enum Kind : std::uint8_t {
    kLetter,  // any character that is none of the others
    kBlank,   // blanks of every width
    kDash,    // every dash and the minus, read as "-"
    kMark,    // a combining diacritical mark
    kDrop,    // quote marks, invisible characters, controls: read as nothing
  };
  Kind kind;
  // The letter as the kinds compare it: case folded, "ё" as "е", "ß" as
  // "ss". A second unit of 0 is none.
  char16_t folded[2];
  // The folded letter without its diacritics: its decomposition's first
  // letter, or our own table for letters that do not decompose ("ł").
  char16_t base[2];
};

// `c` must be in the basic multilingual plane. Safe from any thread.
const Letter& LetterOf(char16_t c);

}  // namespace morvane
