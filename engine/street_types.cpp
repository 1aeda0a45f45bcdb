// SPDX-License-Identifier: GPL-3.0-or-later
#include "street_types.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "name_text.h"

namespace morvane {
namespace {

// Strips spaces, tabs and CRs from both ends. The CR is among them because lines are split at LF
// alone, so a file with CR LF line ends leaves a CR on each line.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Drops one trailing dot only, so the forms "ul." and "ul" become the same word, while "ul.."
// keeps one dot.
std::u32string_view WithoutDot(std::u32string_view word) {
  if (!word.empty() && word.back() == U'.') word.remove_suffix(1);
  return word;
}

// Keeps `into` sorted and free of duplicates, which Share's merge walk depends on. For example,
// {2,5} with 3 becomes {2,3,5}, and adding 5 again leaves it unchanged.
void Merge(Meanings& into, std::uint16_t meaning) {
  const auto at = std::lower_bound(into.begin(), into.end(), meaning);
  if (at == into.end() || *at != meaning) into.insert(at, meaning);
}

StreetTypes Build() {
  StreetTypes types;
  const TypeFile file = ParseTypeFile(StreetTypesText());
  NameText text;
  for (std::size_t entry = 0; entry < file.entries.size(); ++entry) {
    // A meaning is the entry's position in the parsed file, so two words share a meaning only when
    // they are forms of the same (language, key) entry.
    const auto meaning = static_cast<std::uint16_t>(entry);
    for (std::string_view form : file.entries[entry].forms) {
      // A form written with a leading "-" is also an ending that FindEnding matches at a word's
      // tail. ParseTypeFile never keeps an empty form or a lone "-", so front() has a byte to read
      // and the ending left is not empty.
      const bool ending = form.front() == '-';
      if (ending) form.remove_prefix(1);
      text.Assign(form);
      // A type word written without its diacritics is still one: folded
      // and base words alike read a text that has no diacritics.
      types.folded.Add(WithoutDot(text.folded()), meaning, ending);
      // The folded index takes the base word too, while the base index takes only the base word.
      types.folded.Add(WithoutDot(text.base()), meaning, ending);
      types.base.Add(WithoutDot(text.base()), meaning, ending);
    }
  }
  // Find and FindEnding read only what Seal builds, so both indexes are sealed before the table is
  // handed out.
  types.folded.Seal();
  types.base.Seal();
  return types;
}

}  // namespace

// Walks both sorted lists at once, always advancing the smaller value. For {1,4,9} and {2,4}: 1<2
// moves x, 4>2 moves y, then 4==4 gives true.
bool Share(const Meanings& a, const Meanings& b) {
  auto x = a.begin();
  auto y = b.begin();
  while (x != a.end() && y != b.end()) {
    if (*x == *y) return true;
    if (*x < *y) {
      ++x;
    } else {
      ++y;
    }
  }
  return false;
}

void TypeWords::Add(std::u32string_view word, std::uint16_t meaning, bool ending) {
  // A form that was only a dot arrives here empty and is skipped.
  if (word.empty()) return;
  Merge(adding_words_[std::u32string(word)], meaning);
  if (ending) Merge(adding_endings_[std::u32string(word)], meaning);
}

void TypeWords::Seal() {
  for (auto& [text, meanings] : adding_words_) {
    // longest_ lets Find reject a longer word without hashing it.
    longest_ = std::max(longest_, text.size());
    words_.push_back({text, std::move(meanings)});
  }
  std::size_t size = 16;
  while (size < 2 * words_.size()) size *= 2;
  slots_.assign(size, Slot{0, 0});
  for (std::size_t k = 0; k < words_.size(); ++k) {
    const std::uint32_t hash = Hash(words_[k].text);
    std::size_t slot = hash & (size - 1);
    while (slots_[slot].word > 0) slot = (slot + 1) & (size - 1);
    slots_[slot] = {hash, static_cast<std::uint32_t>(k + 1)};
  }
  for (auto& [text, meanings] : adding_endings_) {
    // Sets a 256-bit filter by the low byte of the ending's last unit. Characters that share a low
    // byte share a bit, so the filter only rules words out.
    const unsigned low = text.back() & 0xFF;
    ending_lasts_[low / 64] |= std::uint64_t{1} << (low % 64);
    endings_.push_back({text, std::move(meanings)});
  }
  // Longest first, so the first match FindEnding meets is the longest ending. Endings of equal
  // length keep their map order.
  std::stable_sort(endings_.begin(), endings_.end(),
                   [](const Word& a, const Word& b) { return a.text.size() > b.text.size(); });
  adding_words_.clear();
  adding_endings_.clear();
}

const Meanings* TypeWords::FindEnding(std::u32string_view word, std::size_t& length) const {
  if (word.empty()) return nullptr;
  const unsigned low = word.back() & 0xFF;
  if ((ending_lasts_[low / 64] >> (low % 64) & 1) == 0) return nullptr;
  for (const Word& ending : endings_) {
    const std::size_t size = ending.text.size();
    // An ending must be strictly shorter than the word. Comparing the last unit first rejects most
    // endings before the substring comparison.
    if (size < word.size() && ending.text.back() == word.back() &&
        word.substr(word.size() - size) == ending.text) {
      length = size;
      return &ending.meanings;
    }
  }
  return nullptr;
}

const StreetTypes& TheStreetTypes() {
  static const StreetTypes types = Build();
  return types;
}

// Records each problem with its line number and goes on reading, so one pass reports every fault.
TypeFile ParseTypeFile(std::string_view text) {
  TypeFile file;
  std::string language;
  std::set<std::string> languages;
  std::set<std::string> keys;  // the language's
  const auto problem = [&file](int line, const std::string& what) {
    file.problems.push_back("line " + std::to_string(line) + ": " + what);
  };
  int number = 0;
  while (!text.empty()) {
    ++number;
    // find gives npos when no LF is left; the min turns that into the text's size, so a last line
    // without an LF is read too.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      language =
          close == std::string_view::npos ? "" : std::string(Trimmed(line.substr(1, close - 1)));
      if (language.empty()) problem(number, "no language tag in brackets");
      if (!languages.insert(language).second) problem(number, "language " + language + " again");
      // Keys must be unique only within one language section.
      keys.clear();
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      problem(number, "no colon after a key");
      continue;
    }
    // An entry that has problems is still kept if any form is valid; only an entry with no valid
    // form is dropped.
    TypeEntry entry{language, std::string(Trimmed(line.substr(0, colon))), {}};
    if (language.empty()) problem(number, "a type before any language");
    if (entry.key.empty()) problem(number, "no key");
    if (!keys.insert(entry.key).second) problem(number, "key " + entry.key + " again");
    std::string_view forms = line.substr(colon + 1);
    while (true) {
      const std::size_t comma = std::min(forms.find(','), forms.size());
      const std::string_view form = Trimmed(forms.substr(0, comma));
      // A lone "-" would leave an empty ending.
      if (form.empty() || form == "-") {
        problem(number, "an empty form");
      } else if (form.find_first_of(" \t") != std::string_view::npos) {
        problem(number, "a form with a blank: " + std::string(form));
      } else {
        entry.forms.emplace_back(form);
      }
      if (comma == forms.size()) break;
      forms.remove_prefix(comma + 1);
    }
    if (!entry.forms.empty()) file.entries.push_back(std::move(entry));
  }
  return file;
}

}  // namespace morvane
