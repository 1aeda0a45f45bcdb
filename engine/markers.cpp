// SPDX-License-Identifier: GPL-3.0-or-later
#include "markers.h"

#include <algorithm>
#include <bit>

#include "block_masks.h"

namespace morvane {

unsigned FindMarkers(std::string_view line) {
  const BlockClassifier classify = ClassifierFor(ActiveVectorLevel());
  unsigned found = 0;
  auto each = [&](std::size_t base, std::uint64_t notes) {
    // notes &= notes - 1 clears the lowest set bit, so each "=" or "[" in the block is looked at
    // once, lowest offset first.
    for (; notes != 0; notes &= notes - 1) {
      found |= markers::MarkerAt(line, base + static_cast<unsigned>(std::countr_zero(notes)));
    }
  };
  constexpr std::size_t kChunk = 16;  // blocks classified at a time
  std::uint64_t stops[kChunk], notes[kChunk];
  std::size_t at = 0;
  // Whole blocks go through the classifier, up to kChunk of them per call; a tail shorter than
  // kBlockSize is classified by ClassifyPart below.
  while (line.size() - at >= kBlockSize) {
    const std::size_t count = std::min(kChunk, (line.size() - at) / kBlockSize);
    classify(line.data() + at, count, {stops, notes});
    for (std::size_t k = 0; k < count; ++k, at += kBlockSize) each(at, notes[k]);
  }
  if (at < line.size()) {
    ClassifyPart(line.data() + at, 0, line.size() - at, {stops, notes});
    each(at, notes[0]);
  }
  return found;
}

}  // namespace morvane
