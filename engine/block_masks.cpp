// SPDX-License-Identifier: GPL-3.0-or-later
#include "block_masks.h"

#if MORVANE_X86_VECTORS
#include <immintrin.h>
#endif

namespace morvane {
namespace {

constexpr unsigned char kLastStop = 0x1A;  // Ctrl-Z

// The masks of bytes [from, size) of the block at p.
void ClassifyBytes(const char* p, std::size_t from, std::size_t size, std::uint64_t& stops_out,
                   std::uint64_t& notes_out) {
  // Both start empty, so bits outside [from, size) stay clear, as ClassifyPart needs.
  std::uint64_t stops = 0, notes = 0;
  for (std::size_t i = from; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    // The compare gives 0 or 1, moved to bit i.
    stops |= std::uint64_t{byte <= kLastStop} << i;
    notes |= static_cast<std::uint64_t>((byte == '=') | (byte == '[')) << i;
  }
  stops_out = stops;
  notes_out = notes;
}

// For processors without the wide compares below.
void ClassifyPlain(const char* p, std::size_t count, BlockMasks out) {
  // Block k fills word k of each mask, and p moves one 64-byte block on.
  for (std::size_t k = 0; k < count; ++k, p += kBlockSize) {
    ClassifyBytes(p, 0, kBlockSize, out.stops[k], out.notes[k]);
  }
}

#if MORVANE_X86_VECTORS
void ClassifySse2(const char* p, std::size_t count, BlockMasks out) {
  const __m128i last_stop = _mm_set1_epi8(static_cast<char>(kLastStop));
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i bracket = _mm_set1_epi8('[');
  for (std::size_t k = 0; k < count; ++k, p += kBlockSize) {
    std::uint64_t all_stops = 0, all_notes = 0;
    // Four 16-byte loads; the piece at offset i fills bits i to i + 15.
    for (unsigned i = 0; i < kBlockSize; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // Unsigned "at most": the minimum of the two is the byte itself.
      const __m128i stops = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_stop), bytes);
      const __m128i notes =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, equals), _mm_cmpeq_epi8(bytes, bracket));
      // The movemask takes the top bit of each of the 16 compare bytes; it is cut to 16 bits
      // before it is widened and shifted into place.
      all_stops |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << i;
      all_notes |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(notes))} << i;
    }
    out.stops[k] = all_stops;
    out.notes[k] = all_notes;
  }
}

// Bit 31 of a movemask makes the int negative; going through uint32 keeps it from filling the
// upper 32 bits with ones when it is widened.
std::uint64_t Bits32(int mask) { return static_cast<std::uint32_t>(mask); }

// Compiled for AVX2 alone; called only where the processor has it.
__attribute__((target("avx2"))) void ClassifyAvx2(const char* p, std::size_t count,
                                                  BlockMasks out) {
  const __m256i last_stop = _mm256_set1_epi8(static_cast<char>(kLastStop));
  const __m256i equals = _mm256_set1_epi8('=');
  const __m256i bracket = _mm256_set1_epi8('[');
  for (std::size_t k = 0; k < count; ++k, p += kBlockSize) {
    // Two 32-byte loads cover the block: low gives bits 0 to 31, high gives bits 32 to 63.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i low_stops = _mm256_cmpeq_epi8(_mm256_min_epu8(low, last_stop), low);
    const __m256i high_stops = _mm256_cmpeq_epi8(_mm256_min_epu8(high, last_stop), high);
    const __m256i low_notes =
        _mm256_or_si256(_mm256_cmpeq_epi8(low, equals), _mm256_cmpeq_epi8(low, bracket));
    const __m256i high_notes =
        _mm256_or_si256(_mm256_cmpeq_epi8(high, equals), _mm256_cmpeq_epi8(high, bracket));
    out.stops[k] =
        Bits32(_mm256_movemask_epi8(low_stops)) | Bits32(_mm256_movemask_epi8(high_stops)) << 32;
    out.notes[k] =
        Bits32(_mm256_movemask_epi8(low_notes)) | Bits32(_mm256_movemask_epi8(high_notes)) << 32;
  }
}
#endif

}  // namespace

// AVX2 is tried first, then SSE2; the byte-by-byte classifier serves any other level and builds
// without x86 vectors.
BlockClassifier ClassifierFor([[maybe_unused]] VectorLevel level) {
#if MORVANE_X86_VECTORS
  if (level == VectorLevel::kAvx2) return ClassifyAvx2;
  if (level == VectorLevel::kSse2) return ClassifySse2;
#endif
  return ClassifyPlain;
}

void ClassifyPart(const char* p, std::size_t from, std::size_t size, BlockMasks out) {
  // Only word 0 of each mask is written.
  ClassifyBytes(p, from, size, out.stops[0], out.notes[0]);
}

}  // namespace morvane
