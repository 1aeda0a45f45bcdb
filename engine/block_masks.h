// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes the line reader looks for, found for a whole run of text at once
// with wide compares where the processor has them (vector_level.h): one bit
// per byte, 64 bytes to a block. Walking the set bits then costs per line end
// and per "=" or "[", not per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector_level.h"

namespace morvane {

inline constexpr std::size_t kBlockSize = 64;

// Bit i stands for byte i of the block.
struct BlockMasks {
  std::uint64_t* stops;  // bytes up to 0x1A: LF, CR, Ctrl-Z and other control bytes
  std::uint64_t* notes;  // "=" and "[", which every marker holds
};

// Classifies the `count` whole blocks at p into out.stops[0, count) and
// out.notes[0, count).
using BlockClassifier = void (*)(const char* p, std::size_t count, BlockMasks out);

BlockClassifier ClassifierFor(VectorLevel level);

// The 64 bits of `masks` from bit `bit` on: the rest of its word and the low
// bits of the next, which must exist. Whole words, so that it reads them
// right on any byte order; the next word's part is shifted twice, so that it
// is empty, not undefined, when `bit` starts a word.
inline std::uint64_t MaskBitsFrom(const std::uint64_t* masks, std::size_t bit) {
  const std::size_t word = bit / 64;
  const unsigned shift = bit % 64;
  return masks[word] >> shift | masks[word + 1] << 1 << (63 - shift);
}

// The masks of bytes [from, size) of the part block at p (size below 64),
// into out.stops[0] and out.notes[0]; no other bit is set. Byte by byte, so
// that a small read costs its own bytes, not a whole block's.
void ClassifyPart(const char* p, std::size_t from, std::size_t size, BlockMasks out);

}  // namespace morvane
