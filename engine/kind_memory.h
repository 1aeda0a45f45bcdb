// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of the name pairs a map met lately, by the names' own bytes: a
// street is most often cut into many polylines of the same two names, and
// a pair met again then costs neither its decoding nor its classifying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "morvane/name_kind.h"

namespace morvane {

class KindMemory {
 public:
  // The kind kept for the pair, or null. Valid for one code page: a new one
  // is told by Forget.
  const NameKind* Find(std::string_view street, std::string_view label) {
    street_ = street;
    label_ = label;
    hash_ = Mix(Ends(street) * 31 + Ends(label));
    Entry* const set = &entries_[(hash_ % kSets) * kWays];
    for (std::size_t way = 0; way < kWays; ++way) {
      if (Holds(set[way], street, label)) return &set[way].kind;
    }
    return nullptr;
  }

  // Keeps the kind of the pair Find was last asked about, in place of the
  // older of its set, unless its names are too long to keep.
  void Keep(NameKind kind) {
    if (street_.size() + label_.size() > kBytes) return;
    const std::size_t set = hash_ % kSets;
    Entry& entry = entries_[set * kWays + older_[set]];
    older_[set] ^= 1;
    entry.hash = hash_;
    entry.street_size = static_cast<std::uint8_t>(street_.size());
    entry.label_size = static_cast<std::uint8_t>(label_.size());
    entry.kind = kind;
    entry.filled = true;
    if (!street_.empty()) std::memcpy(entry.bytes, street_.data(), street_.size());
    if (!label_.empty()) std::memcpy(entry.bytes + street_.size(), label_.data(), label_.size());
  }

  void Forget() {
    for (Entry& entry : entries_) entry.filled = false;
  }

 private:
  // A name by its first and last eight bytes and its length: what tells
  // most names apart, for a few instructions; the bytes are compared anyway.
  static std::uint64_t Ends(std::string_view name) {
    std::uint64_t head = 0, tail = 0;
    if (name.size() >= 8) {
      // Most names: two plain loads, where a copy of a length known only
      // now costs a call's worth of instructions.
      std::memcpy(&head, name.data(), 8);
      std::memcpy(&tail, name.data() + name.size() - 8, 8);
    } else if (!name.empty()) {
      std::memcpy(&head, name.data(), name.size());
      tail = head;
    }
    return head * 0x9E3779B97F4A7C15u ^ (tail + name.size()) * 0xC2B2AE3D27D4EB4Fu;
  }
  static std::size_t Mix(std::uint64_t hash) {
    hash ^= hash >> 31;
    hash *= 0xBF58476D1CE4E5B9u;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }

  // Enough for the distinct pairs of a large map's mismatches, and little
  // next to what a run keeps: an entry holds its names' bytes, no more.
  static constexpr std::size_t kSets = 16384, kWays = 2;
  static constexpr std::size_t kBytes = 44;
  struct Entry {
    std::size_t hash;
    std::uint8_t street_size, label_size;
    NameKind kind;
    bool filled;
    char bytes[kBytes];  // the street's, then the label's
  };
  bool Holds(const Entry& entry, std::string_view street, std::string_view label) const {
    return entry.hash == hash_ && entry.filled && entry.street_size == street.size() &&
           entry.label_size == label.size() && SameBytes(entry.bytes, street) &&
           SameBytes(entry.bytes + street.size(), label);
  }
  // Eight bytes at a time, the last eight maybe twice: for names this short
  // a call of memcmp costs more than the comparing.
  static bool SameBytes(const char* kept, std::string_view name) {
    const std::size_t size = name.size();
    if (size < 8) return std::memcmp(kept, name.data(), size) == 0;
    std::uint64_t x, y;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&x, kept + at, 8);
      std::memcpy(&y, name.data() + at, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, kept + size - 8, 8);
    std::memcpy(&y, name.data() + size - 8, 8);
    return x == y;
  }

  std::vector<Entry> entries_ = std::vector<Entry>(kSets * kWays);
  std::vector<std::uint8_t> older_ = std::vector<std::uint8_t>(kSets);  // the way to replace
  std::string_view street_, label_;  // of the last Find, valid until Keep
  std::size_t hash_ = 0;
};

}  // namespace morvane
