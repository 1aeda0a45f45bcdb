// SPDX-License-Identifier: GPL-3.0-or-later
#include "block_masks.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define MORVANE_X86_64 1
#endif

namespace morvane {
namespace {

constexpr unsigned char kLastStop = 0x1A;  // Ctrl-Z

// Eight bytes at a time in a 64-bit word: each test leaves its answer in
// the top bit of each byte, and one multiplication gathers the eight bits.
constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101;
constexpr std::uint64_t kTops = 0x8080'8080'8080'8080;

// The top bit of each byte set where the byte equals `value`.
std::uint64_t Equal(std::uint64_t bytes, unsigned char value) {
  const std::uint64_t diff = bytes ^ (kOnes * value);
  return ~(((diff & ~kTops) + ~kTops) | diff) & kTops;
}

// The top bit of each byte set where the byte is at most `max` (below 0x80).
std::uint64_t AtMost(std::uint64_t bytes, unsigned char max) {
  return ((kOnes * (0x80 + max)) - (bytes & ~kTops)) & ~bytes & kTops;
}

// The eight bytes at p, the first lowest, whatever the processor's order.
std::uint64_t Word(const char* p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (unsigned j = 0; j < 8; ++j)
      word |= std::uint64_t{static_cast<unsigned char>(p[j])} << (8 * j);
  }
  return word;
}

// Bit i set where byte i's top bit is.
unsigned Gather(std::uint64_t tops) {
  return static_cast<unsigned>(((tops >> 7) * 0x0102'0408'1020'4080) >> 56);
}

void ClassifyPortable(const char* p, std::size_t count, BlockMasks out) {
  for (std::size_t k = 0; k < count; ++k, p += kBlockSize) {
    std::uint64_t stops = 0, notes = 0;
    for (unsigned i = 0; i < kBlockSize; i += 8) {
      const std::uint64_t bytes = Word(p + i);
      stops |= std::uint64_t{Gather(AtMost(bytes, kLastStop))} << i;
      notes |= std::uint64_t{Gather(Equal(bytes, '=') | Equal(bytes, '['))} << i;
    }
    out.stops[k] = stops;
    out.notes[k] = notes;
  }
}

#ifdef MORVANE_X86_64
void ClassifySse2(const char* p, std::size_t count, BlockMasks out) {
  const __m128i last_stop = _mm_set1_epi8(static_cast<char>(kLastStop));
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i bracket = _mm_set1_epi8('[');
  for (std::size_t k = 0; k < count; ++k, p += kBlockSize) {
    std::uint64_t all_stops = 0, all_notes = 0;
    for (unsigned i = 0; i < kBlockSize; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // Unsigned "at most": the minimum of the two is the byte itself.
      const __m128i stops = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_stop), bytes);
      const __m128i notes =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, equals), _mm_cmpeq_epi8(bytes, bracket));
      all_stops |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << i;
      all_notes |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(notes))} << i;
    }
    out.stops[k] = all_stops;
    out.notes[k] = all_notes;
  }
}
#endif

#if defined(MORVANE_X86_64) && defined(__GNUC__)
#define MORVANE_AVX2 1
std::uint64_t Bits32(int mask) { return static_cast<std::uint32_t>(mask); }

// Compiled for AVX2 alone; called only where the processor has it.
__attribute__((target("avx2"))) void ClassifyAvx2(const char* p, std::size_t count,
                                                  BlockMasks out) {
  const __m256i last_stop = _mm256_set1_epi8(static_cast<char>(kLastStop));
  const __m256i equals = _mm256_set1_epi8('=');
  const __m256i bracket = _mm256_set1_epi8('[');
  for (std::size_t k = 0; k < count; ++k, p += kBlockSize) {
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

BlockClassifier ClassifierFor(VectorLevel level) {
  switch (level) {
#ifdef MORVANE_AVX2
    case VectorLevel::kAvx2:
      return ClassifyAvx2;
#endif
#ifdef MORVANE_X86_64
    case VectorLevel::kSse2:
      return ClassifySse2;
#endif
    default:
      return ClassifyPortable;
  }
}

void ClassifyPart(const char* p, std::size_t from, std::size_t size, BlockMasks out) {
  std::uint64_t stops = 0, notes = 0;
  for (std::size_t i = from; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    stops |= std::uint64_t{byte <= kLastStop} << i;
    notes |= static_cast<std::uint64_t>((byte == '=') | (byte == '[')) << i;
  }
  out.stops[0] = stops;
  out.notes[0] = notes;
}

}  // namespace morvane
