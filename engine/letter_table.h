// SPDX-License-Identifier: GPL-3.0-or-later
// How the name classifier reads each character of the basic multilingual
// plane: as a letter, folded and without diacritics, or as a blank, a dash,
// a combining mark, or nothing. The platform's answers (unicode_data.h) are
// taken once for each block of 256 code points, when a text first needs
// one, and kept for the program's life; the rules of our own come on top,
// the same on every platform.
#pragma once

#include <atomic>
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
  // Whether `base` is not `folded`: a text without such letters is its own
  // base.
  bool marked;
  // A letter that reads as one unit and has no diacritics, nor is a dot or
  // a slash: nearly all.
  bool plain;
  // The letter as the kinds compare it: case folded, "ё" as "е", "ß" as
  // "ss". A second unit of 0 is none.
  char16_t folded[2];
  // The folded letter without its diacritics: its decomposition's first
  // letter, or our own table for letters that do not decompose ("ł").
  char16_t base[2];
};

struct LetterBlock {
  Letter letters[256];
};

// The blocks asked for so far, and the one that asks the platform.
extern std::atomic<const LetterBlock*> letter_blocks[256];
const Letter& MakeLetterBlock(char16_t c);

// The letters below U+0800 (Latin, Greek, Cyrillic and a few more), all
// made on the first call: the reader's fast path, with no block to ask for.
const Letter* LowLetters();
inline constexpr char32_t kLowLetters = 0x800;

// `c` must be in the basic multilingual plane. Safe from any thread.
// Inline: names are read a letter at a time.
inline const Letter& LetterOf(char16_t c) {
  const LetterBlock* block = letter_blocks[c >> 8].load(std::memory_order_acquire);
  return block != nullptr ? block->letters[c & 0xFF] : MakeLetterBlock(c);
}

}  // namespace morvane
