// SPDX-License-Identifier: GPL-3.0-or-later
// The street-type words of street_types.txt (its header tells the format),
// from the copy the build compiles into the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What a type word stands for: the numbers of the (language, key) entries
// it is a form of, in order.
using Meanings = std::vector<std::uint16_t>;

// Whether two words stand for a type in common.
bool Share(const Meanings& a, const Meanings& b);

// Words as the kinds read them (name_text.h), without a trailing dot.
class TypeWords {
 public:
  void Add(std::u32string_view word, std::uint16_t meaning, bool ending);
  // Builds the index; no word may be added after it.
  void Seal();

  // What `word` stands for, or null. Inline: every name asks for two
  // words or more.
  const Meanings* Find(std::u32string_view word) const {
    if (word.empty() || word.size() > longest_) return nullptr;
    const std::uint32_t hash = Hash(word);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot].word > 0; slot = (slot + 1) & mask) {
      if (slots_[slot].hash != hash) continue;
      const Word& found = words_[slots_[slot].word - 1];
      if (found.text == word) return &found.meanings;
    }
    return nullptr;
  }
  // What the longest ending `word` has, shorter than itself, stands for,
  // with its `length`; or null.
  const Meanings* FindEnding(std::u32string_view word, std::size_t& length) const;

 private:
  // Of a few units only: most words asked for are no type word, and the
  // comparison that follows tells the few that share a hash apart.
  static std::uint32_t Hash(std::u32string_view word) {
    const std::uint32_t size = static_cast<std::uint32_t>(word.size());
    std::uint32_t hash = word.front() * 0x9E3779B1u + word[size / 2] * 0x85EBCA77u +
                         word.back() * 0xC2B2AE3Du + size;
    // The letters of one script differ in their low bits only: mixed, so
    // that the slots they fall in spread.
    hash ^= hash >> 15;
    hash *= 0x2C1B3C6Du;
    return hash ^ (hash >> 12);
  }

  struct Word {
    std::u32string text;
    Meanings meanings;
  };
  std::map<std::u32string, Meanings> adding_words_, adding_endings_;
  std::vector<Word> words_;
  // Open addressing into words_; the hash kept tells most words apart
  // without reading them.
  struct Slot {
    std::uint32_t hash;
    std::uint32_t word;  // its number in words_ plus 1; 0: empty
  };
  std::vector<Slot> slots_;
  std::size_t longest_ = 0;
  std::vector<Word> endings_;  // the longest first
  // The low bytes of the endings' last units: most words end otherwise.
  std::uint64_t ending_lasts_[4] = {};
};

struct StreetTypes {
  TypeWords folded;  // as names are folded
  TypeWords base;    // and without diacritics
};

// Read on the first call and kept for the program's life; safe from any
// thread.
const StreetTypes& TheStreetTypes();

// The data file as written, for its tests.
struct TypeEntry {
  std::string language;
  std::string key;
  std::vector<std::string> forms;  // the full word first
};
struct TypeFile {
  std::vector<TypeEntry> entries;
  std::vector<std::string> problems;  // "line N: what is wrong"
};
TypeFile ParseTypeFile(std::string_view text);

// street_types.txt as compiled in (made by embed_text.cmake).
std::string_view StreetTypesText();

}  // namespace morvane
