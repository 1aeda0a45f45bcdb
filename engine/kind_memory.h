// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of the name pairs a map met lately, by the names' own bytes: a
// street is most often cut into many polylines of the same two names, and
// a pair met again then costs neither its decoding nor its classifying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "morvane/name_kind.h"

namespace morvane {

class KindMemory {
 public:
  // What the memory knows a pair by: a hash of all its bytes, not the bytes
  // themselves, so that a slot is one word and the memory small. Two pairs
  // of one map that share its 62 bits are too unlikely to matter.
  static std::uint64_t CheckOf(std::string_view street, std::string_view label) {
    const std::hash<std::string_view> hash;
    std::uint64_t mixed = hash(street) * 0x9E3779B97F4A7C15u ^ hash(label);
    mixed ^= mixed >> 31;
    mixed *= 0xBF58476D1CE4E5B9u;
    mixed ^= mixed >> 29;
    return mixed & ~kKindBits;
  }

  // The kind kept for the pair, if any. Valid for one code page: a new one
  // is told by Forget.
  std::optional<NameKind> Find(std::uint64_t check) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint64_t* const set = &slots_[SetOf(check)];
    for (std::size_t way = 0; way < kWays; ++way) {
      if (set[way] != 0 && (set[way] & ~kKindBits) == check) {
        return static_cast<NameKind>((set[way] & kKindBits) - 1);
      }
    }
    return std::nullopt;
  }

  // Keeps the pair's kind first in its set, where the older ones move down
  // and the oldest goes.
  void Keep(std::uint64_t check, NameKind kind) {
    if (slots_.empty()) slots_.resize(kSets * kWays);  // a map without mismatches pays nothing
    std::uint64_t* const set = &slots_[SetOf(check)];
    for (std::size_t way = kWays - 1; way > 0; --way) set[way] = set[way - 1];
    set[0] = check | (static_cast<std::uint64_t>(kind) + 1);
  }

  void Forget() { slots_.assign(slots_.size(), 0); }

 private:
  static std::size_t SetOf(std::uint64_t check) {
    return static_cast<std::size_t>((check >> 2) % kSets) * kWays;
  }

  // Room for the distinct pairs of a large map's mismatches in 256 KiB.
  static constexpr std::size_t kSets = 16384, kWays = 2;
  static constexpr std::uint64_t kKindBits = 3;  // the kind plus one; 0 is an empty slot
  std::vector<std::uint64_t> slots_;
};

}  // namespace morvane
