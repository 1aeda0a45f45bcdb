// SPDX-License-Identifier: GPL-3.0-or-later
// Finding bytes of a class (a few values, or every value up to a limit) in a
// run of text, 16 to 64 bytes at a time where SSE2 is there. A line is
// scanned once for all the bytes that matter to it, not once per value.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "always_inline.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MORVANE_SSE2 1
#endif

namespace morvane {

// The bytes equal to one of `values`.
template <char... values>
struct AnyOf {
  static bool Has(char byte) { return ((byte == values) || ...); }
#ifdef MORVANE_SSE2
  static __m128i Hits(__m128i block) {
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(values)))), ...);
    return any;
  }
#endif
};

// The bytes from 0 to `max`, as unsigned values: one compare covers them all.
template <unsigned char max>
struct AtMost {
  static bool Has(char byte) { return static_cast<unsigned char>(byte) <= max; }
#ifdef MORVANE_SSE2
  static __m128i Hits(__m128i block) {
    return _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(static_cast<char>(max))), block);
  }
#endif
};

// The bytes 0x80 to 0xFF, outside ASCII: their top bit is the mask itself.
struct NonAscii {
  static bool Has(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }
#ifdef MORVANE_SSE2
  static __m128i Hits(__m128i block) { return block; }
#endif
};

#ifdef MORVANE_SSE2
namespace byte_scan {

inline unsigned Mask(__m128i hits) { return static_cast<unsigned>(_mm_movemask_epi8(hits)); }

inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <typename Word>
Word LoadWord(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Bit i is set when p[i] is in the class, for 4 to 15 bytes: the first and
// the last `Word` of [p, end), which overlap, go in one block, so nothing
// outside [p, end) is read; the overlap counts once.
template <typename Class, typename Word>
unsigned ShortMask(const char* p, const char* end) {
  constexpr unsigned kWidth = sizeof(Word);
  __m128i block;
  if constexpr (kWidth == 8) {
    block = _mm_set_epi64x(static_cast<std::int64_t>(LoadWord<std::uint64_t>(end - 8)),
                           static_cast<std::int64_t>(LoadWord<std::uint64_t>(p)));
  } else {
    block = _mm_set_epi32(0, 0, static_cast<int>(LoadWord<std::uint32_t>(end - 4)),
                          static_cast<int>(LoadWord<std::uint32_t>(p)));
  }
  const unsigned mask = Mask(Class::Hits(block));
  constexpr unsigned kWord = (1u << kWidth) - 1;
  const auto size = static_cast<unsigned>(end - p);
  const unsigned last = ((mask >> kWidth) & kWord) >> (2 * kWidth - size);
  return (mask & kWord) | last << kWidth;
}

// The mask of the 4 to 15 bytes [p, end).
template <typename Class>
unsigned TailMask(const char* p, const char* end) {
  if (end - p >= 8) return ShortMask<Class, std::uint64_t>(p, end);
  return ShortMask<Class, std::uint32_t>(p, end);
}

// The 64-bit mask of four blocks' hits.
MORVANE_INLINE std::uint64_t Join(__m128i a, __m128i b, __m128i c, __m128i d) {
  return std::uint64_t{Mask(a)} | std::uint64_t{Mask(b)} << 16 | std::uint64_t{Mask(c)} << 32 |
         std::uint64_t{Mask(d)} << 48;
}

// The hits of the 64 bytes at p, or 0. Long runs, such as coordinate lines,
// have none in most blocks, so four are tested at once.
template <typename Class>
MORVANE_INLINE std::uint64_t Mask64(const char* p) {
  const __m128i a = Class::Hits(Load16(p));
  const __m128i b = Class::Hits(Load16(p + 16));
  const __m128i c = Class::Hits(Load16(p + 32));
  const __m128i d = Class::Hits(Load16(p + 48));
  if (Mask(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) return 0;
  return Join(a, b, c, d);
}

// The masks of both classes for the 64 bytes at p; false when both are 0.
template <typename Stop, typename Note>
MORVANE_INLINE bool Masks64(const char* p, std::uint64_t& stops, std::uint64_t& notes) {
  const __m128i a = Load16(p), b = Load16(p + 16), c = Load16(p + 32), d = Load16(p + 48);
  const __m128i sa = Stop::Hits(a), sb = Stop::Hits(b), sc = Stop::Hits(c), sd = Stop::Hits(d);
  const __m128i na = Note::Hits(a), nb = Note::Hits(b), nc = Note::Hits(c), nd = Note::Hits(d);
  const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(sa, sb), _mm_or_si128(sc, sd)),
                                   _mm_or_si128(_mm_or_si128(na, nb), _mm_or_si128(nc, nd)));
  if (Mask(any) == 0) return false;
  stops = Join(sa, sb, sc, sd);
  notes = Join(na, nb, nc, nd);
  return true;
}

}  // namespace byte_scan
#endif

// FindFirst past its first block.
template <typename Class>
const char* FindFirstRest(const char* p, const char* end) {
#ifdef MORVANE_SSE2
  using namespace byte_scan;
  for (; end - p >= 64; p += 64) {
    if (const std::uint64_t mask = Mask64<Class>(p)) return p + std::countr_zero(mask);
  }
  for (; end - p >= 16; p += 16) {
    const unsigned mask = Mask(Class::Hits(Load16(p)));
    if (mask != 0) return p + std::countr_zero(mask);
  }
  if (end - p >= 4) {
    const unsigned mask = TailMask<Class>(p, end);
    return mask != 0 ? p + std::countr_zero(mask) : end;
  }
#endif
  for (; p != end; ++p) {
    if (Class::Has(*p)) return p;
  }
  return end;
}

// The first byte in [p, end) of the class, or end. Most lines are short: the
// first block is tested here, small enough to be inlined.
template <typename Class>
const char* FindFirst(const char* p, const char* end) {
#ifdef MORVANE_SSE2
  using namespace byte_scan;
  if (end - p >= 16) {
    const unsigned mask = Mask(Class::Hits(Load16(p)));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  return FindFirstRest<Class>(p, end);
}

// Calls found(q) for each q in [p, end) of the class, in order: one pass,
// however many there are.
template <typename Class, typename Found>
void ForEach(const char* p, const char* end, Found found) {
#ifdef MORVANE_SSE2
  using namespace byte_scan;
  auto each = [&](const char* base, std::uint64_t mask) {
    for (; mask != 0; mask &= mask - 1) found(base + std::countr_zero(mask));
  };
  for (; end - p >= 64; p += 64) each(p, Mask64<Class>(p));
  for (; end - p >= 16; p += 16) each(p, Mask(Class::Hits(Load16(p))));
  if (end - p >= 4) return each(p, TailMask<Class>(p, end));
#endif
  for (; p != end; ++p) {
    if (Class::Has(*p)) found(p);
  }
}

// Calls noted(q) for each q of class Note before the first byte of class
// Stop in [p, end), and returns that byte, or end: one scan finds both.
template <typename Stop, typename Note, typename Noted>
const char* FindFirstNoting(const char* p, const char* end, Noted noted) {
#ifdef MORVANE_SSE2
  using namespace byte_scan;
  const char* stop = end;
  // Notes the hits before the block's first stop; true when it has a stop.
  auto block = [&](const char* base, std::uint64_t stops, std::uint64_t notes) {
    if (stops != 0) notes &= (stops - 1) & ~stops;
    for (; notes != 0; notes &= notes - 1) noted(base + std::countr_zero(notes));
    if (stops == 0) return false;
    stop = base + std::countr_zero(stops);
    return true;
  };
  auto block16 = [&](const char* base) {
    const __m128i bytes = Load16(base);
    return block(base, Mask(Stop::Hits(bytes)), Mask(Note::Hits(bytes)));
  };
  // Most lines are short: their first block comes before the wide loop.
  if (end - p >= 16) {
    if (block16(p)) return stop;
    p += 16;
  }
  for (std::uint64_t stops = 0, notes = 0; end - p >= 64; p += 64) {
    if (Masks64<Stop, Note>(p, stops, notes) && block(p, stops, notes)) return stop;
  }
  for (; end - p >= 16; p += 16) {
    if (block16(p)) return stop;
  }
  if (end - p >= 4) {
    block(p, TailMask<Stop>(p, end), TailMask<Note>(p, end));
    return stop;
  }
#endif
  for (; p != end; ++p) {
    if (Stop::Has(*p)) return p;
    if (Note::Has(*p)) noted(p);
  }
  return end;
}

}  // namespace morvane
