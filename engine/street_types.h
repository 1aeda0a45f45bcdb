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

  // What `word` stands for, or null.
  const Meanings* Find(std::u32string_view word) const;
  // What the longest ending `word` has, shorter than itself, stands for,
  // with its `length`; or null.
  const Meanings* FindEnding(std::u32string_view word, std::size_t& length) const;

 private:
  struct Word {
    std::u32string text;
    Meanings meanings;
  };
  std::map<std::u32string, Meanings> adding_words_, adding_endings_;
  std::vector<Word> words_;
  std::vector<std::int32_t> slots_;  // open addressing into words_, -1: empty
  std::size_t longest_ = 0;
  std::vector<Word> endings_;  // the longest first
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
