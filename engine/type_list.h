// SPDX-License-Identifier: GPL-3.0-or-later
// The list of polyline types to complete, as the user typed it. A "Type="
// value is listed when it occurs anywhere in the text.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvane {

class TypeList {
 public:
  explicit TypeList(std::string_view text) : text_(text) {}

  // A value of up to kMaxValue bytes; an empty one is never listed.
  bool Lists(std::string_view value);

  static constexpr std::size_t kMaxValue = 10;

  // A map holds few distinct types, each on many lines: answers are kept in
  // a small table so the text is searched about once per type.
  struct Key {
    std::uint64_t head = 0, tail = 0, size = ~std::uint64_t{0};
    bool operator==(const Key&) const = default;
  };

 private:
  struct Slot {
    Key key;
    bool listed = false;
  };
  static constexpr std::size_t kSlots = 64;

  std::string_view text_;
  Slot slots_[kSlots];
};

}  // namespace morvane
