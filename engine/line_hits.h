// SPDX-License-Identifier: GPL-3.0-or-later
// Where the bytes "=" and "[" stand in a line, noted by the reader while it
// looks for the line's end, so the markers need no second scan of the line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace morvane {

struct LineHits {
  // Most lines hold one "=" or one "[": a few places cover nearly all.
  static constexpr std::size_t kMax = 8;

  // False when the places are not known: the line had more than kMax of
  // them, or its bytes were moved or changed after the scan (the reader's
  // rare cases). Then the line must be scanned again.
  bool known = false;
  std::size_t count = 0;
  std::size_t at[kMax];  // offsets into the line, in order

  void Clear() {
    known = true;
    count = 0;
  }

  void Add(std::size_t offset) {
    if (count == kMax) {
      known = false;
      return;
    }
    at[count++] = offset;
  }

  // Adds `base` + i for each bit i set in `bits`.
  void AddBits(std::size_t base, std::uint64_t bits) {
    for (; bits != 0; bits &= bits - 1) Add(base + static_cast<unsigned>(std::countr_zero(bits)));
  }
};

}  // namespace morvane
