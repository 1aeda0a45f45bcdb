// SPDX-License-Identifier: GPL-3.0-or-later
#include "type_list.h"

namespace morvane {
namespace {

// Packs bytes 0 to 7 into head, lowest first, and bytes 8 and 9 into tail; the size keeps "A"
// apart from "A" followed by a zero byte.
TypeList::Key KeyOf(std::string_view value) {
  TypeList::Key key;
  key.head = key.tail = 0;
  key.size = value.size();
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = std::uint64_t{static_cast<unsigned char>(value[i])};
    if (i < 8) {
      key.head |= byte << (8 * i);
    } else {
      key.tail |= byte << (8 * (i - 8));
    }
  }
  return key;
}

}  // namespace

bool TypeList::Lists(std::string_view value) {
  if (value.empty()) return false;
  if (value.size() > kMaxValue) return text_.find(value) != std::string_view::npos;
  const Key key = KeyOf(value);
  // The high 32 bits of the mixed words choose one of 64 slots; two types sharing a slot push each
  // other out, so the text is searched again, never answered wrongly.
  const std::uint64_t hash = (key.head ^ key.tail * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  Slot& slot = slots_[(hash >> 32) % kSlots];
  // A fresh slot's all-ones size matches no key of up to 10 bytes, so its first use searches.
  if (!(slot.key == key)) {
    slot.key = key;
    slot.listed = text_.find(value) != std::string_view::npos;
  }
  return slot.listed;
}

}  // namespace morvane
