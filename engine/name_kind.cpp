// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/name_kind.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "edit_distance.h"
#include "kind_memory.h"
#include "name_text.h"
#include "street_types.h"

namespace morvane {
namespace {

// One way to read a name: its type (null for none) and what is left.
// Trivial, so that a name's array of them costs nothing until filled.
struct Reading {
  const Meanings* type;
  const char32_t* data;
  std::size_t size;
  std::u32string_view core() const { return {data, size}; }
};

class Readings {
 public:
  // The ways `text`, whose words are `shape`, may be read with the type
  // words `words`.
  Readings(std::u32string_view text, const Words& shape, const TypeWords& words);

  const Reading* begin() const { return items_; }
  const Reading* end() const { return items_ + size_; }
  // Whether a type word was found as a word of its own.
  bool typed() const { return typed_; }

 private:
  void Add(const Meanings* type, std::u32string_view core) {
    if (type != nullptr && size_ < std::size(items_)) {
      items_[size_++] = {type, core.data(), core.size()};
    }
  }

  Reading items_[8];
  std::size_t size_ = 0;
  bool typed_ = false;
};

std::u32string_view WithoutDot(std::u32string_view word) {
  if (!word.empty() && word.back() == U'.') word.remove_suffix(1);
  return word;
}

// What is left of a name before its type word: "Ленина," of "Ленина, ул.".
std::u32string_view TrimEnd(std::u32string_view core) {
  while (!core.empty() && (core.back() == U' ' || core.back() == U',' || core.back() == U'-')) {
    core.remove_suffix(1);
  }
  return core;
}

Readings::Readings(std::u32string_view text, const Words& shape, const TypeWords& words) {
  items_[size_++] = {nullptr, text.data(), text.size()};
  const std::size_t first_end = shape.first_end;
  const std::size_t last_begin = shape.last_begin;
  const bool joined = shape.joint;
  const bool one_word = last_begin == 0;
  const std::u32string_view first = text.substr(0, first_end);
  Add(words.Find(WithoutDot(first)), text.substr(std::min(first_end + 1, text.size())));
  // A short form joined to the name: "ул.Мира", "c/Mayor".
  for (std::size_t at = 1; joined && at + 1 < first.size(); ++at) {
    if (first[at] == U'.') Add(words.Find(first.substr(0, at)), text.substr(at + 1));
    if (first[at] == U'/') Add(words.Find(first.substr(0, at + 1)), text.substr(at + 1));
  }
  const std::u32string_view last = text.substr(last_begin);
  if (!one_word) Add(words.Find(WithoutDot(last)), TrimEnd(text.substr(0, last_begin)));
  typed_ = size_ > 1;
  // An ending: "Hauptstraße". It does not make the name typed: a word may
  // end so by chance.
  std::size_t length;
  const std::u32string_view word = WithoutDot(last);
  if (const Meanings* type = words.FindEnding(word, length)) {
    const std::u32string_view core = TrimEnd(text.substr(0, last_begin + word.size() - length));
    if (!core.empty()) Add(type, core);
  }
}

bool Allowed(const Reading& a, const Reading& b) {
  return a.type == nullptr || b.type == nullptr || Share(*a.type, *b.type);
}

bool AnyMatch(const Readings& a, const Readings& b) {
  for (const Reading& x : a) {
    for (const Reading& y : b) {
      if (Allowed(x, y) && x.core() == y.core()) return true;
    }
  }
  return false;
}

std::size_t Letters(std::u32string_view text) {
  return text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), U' '));
}

bool SameDigits(std::u32string_view a, std::u32string_view b) {
  const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  auto x = a.begin();
  auto y = b.begin();
  while (true) {
    x = std::find_if(x, a.end(), digit);
    y = std::find_if(y, b.end(), digit);
    if (x == a.end() || y == b.end()) return x == a.end() && y == b.end();
    if (*x++ != *y++) return false;
  }
}

bool LikelyTypo(std::u32string_view a, std::u32string_view b, std::vector<int>& rows) {
  // Never more than two edits: most pairs differ too much in length.
  const std::size_t longer = std::max(a.size(), b.size());
  if (longer - std::min(a.size(), b.size()) > 2) return false;
  const std::size_t letters = std::min(Letters(a), Letters(b));
  const int limit = letters < 4 ? 0 : letters < 8 ? 1 : 2;
  return limit > 0 && SameDigits(a, b) && WithinEdits(a, b, limit, rows);
}

bool AnyTypo(const Readings& a, const Readings& b, std::vector<int>& rows) {
  for (const Reading& x : a) {
    for (const Reading& y : b) {
      // Both names have a type word: it is not part of what is compared.
      if (x.type == nullptr && y.type == nullptr && a.typed() && b.typed()) continue;
      if (Allowed(x, y) && LikelyTypo(x.core(), y.core(), rows)) return true;
    }
  }
  return false;
}

}  // namespace

std::string_view KindKey(NameKind kind) {
  switch (kind) {
    case NameKind::kSame:
      return "same";
    case NameKind::kNear:
      return "near";
    case NameKind::kDifferent:
      break;
  }
  return "different";
}

std::optional<KindMask> ParseKindKeys(std::string_view keys) {
  KindMask mask = 0;
  for (std::size_t at = 0;;) {
    const std::size_t comma = std::min(keys.find(',', at), keys.size());
    const std::string_view key = keys.substr(at, comma - at);
    KindMask bit = 0;
    for (const NameKind kind : {NameKind::kSame, NameKind::kNear, NameKind::kDifferent}) {
      if (key == KindKey(kind)) bit = KindBit(kind);
    }
    if (bit == 0) return std::nullopt;
    mask |= bit;
    if (comma == keys.size()) return mask;
    at = comma + 1;
  }
}

std::string_view KindWords(NameKind kind) {
  switch (kind) {
    case NameKind::kSame:
      return "одинаковы при чтении";
    case NameKind::kNear:
      return "похоже на опечатку";
    case NameKind::kDifferent:
      break;
  }
  return "различны";
}

struct NameClassifier::Buffers {
  NameText street_text, label_text;
  std::vector<int> rows;
  KindMemory memory;  // its room made when Classify first keeps a kind: ClassifyNew needs none

  NameKind Classify(std::string_view street, std::string_view label);
};

NameClassifier::NameClassifier() : buffers_(std::make_unique<Buffers>()) {}
NameClassifier::~NameClassifier() = default;
NameClassifier::NameClassifier(NameClassifier&&) noexcept = default;
NameClassifier& NameClassifier::operator=(NameClassifier&&) noexcept = default;

NameKind NameClassifier::Classify(std::string_view street, std::string_view label) {
  if (street.empty() || label.empty()) return NameKind::kDifferent;
  KindMemory& memory = buffers_->memory;
  const std::uint64_t check = KindMemory::CheckOf(street, label);
  if (const auto known = memory.Find(check)) return *known;
  const NameKind kind = buffers_->Classify(street, label);
  memory.Keep(check, kind);
  return kind;
}

NameKind NameClassifier::ClassifyNew(std::string_view street, std::string_view label) {
  if (street.empty() || label.empty()) return NameKind::kDifferent;
  return buffers_->Classify(street, label);
}

NameKind NameClassifier::Buffers::Classify(std::string_view street, std::string_view label) {
  NameText& a = street_text;
  NameText& b = label_text;
  a.Assign(street);
  b.Assign(label);
  if (a.folded().empty() || b.folded().empty()) return NameKind::kDifferent;
  if (a.folded() == b.folded()) return NameKind::kSame;
  const StreetTypes& types = TheStreetTypes();
  const Readings read_a(a.folded(), a.folded_words(), types.folded);
  const Readings read_b(b.folded(), b.folded_words(), types.folded);
  if (AnyMatch(read_a, read_b)) return NameKind::kSame;
  // Without diacritics, names that have none read as they did.
  if (!a.marked() && !b.marked()) {
    return AnyTypo(read_a, read_b, rows) ? NameKind::kNear : NameKind::kDifferent;
  }
  if (a.base().empty() || b.base().empty()) return NameKind::kDifferent;
  const Readings bare_a(a.base(), WordsOf(a.base()), types.base);
  const Readings bare_b(b.base(), WordsOf(b.base()), types.base);
  if (AnyMatch(bare_a, bare_b) || AnyTypo(bare_a, bare_b, rows)) return NameKind::kNear;
  return NameKind::kDifferent;
}

NameKind ClassifyNames(std::string_view street, std::string_view label) {
  thread_local NameClassifier classifier;
  return classifier.Classify(street, label);
}

std::string FoldForSearch(std::string_view utf8) { return FoldText(utf8); }

}  // namespace morvane
