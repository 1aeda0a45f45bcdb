// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-line-walk [--look] MAP: the least a one-thread pass over a map's
// lines can do. Reads the map a buffer at a time, classifies it with the
// reader's own block classifier, a window of blocks at a time, and visits
// every stop bit (each line's end), looking at the byte after it, where the
// next line begins. No line rules, no markers: the time above `wc -l` that
// even this takes is the part of a scan's target the pass cannot spend on
// its own work.
//
// --look does less: it only finds the blocks that hold a byte any scan must
// look at (a control byte, "=" or "[": line ends, and the first byte every
// marker's test starts from), with the cheapest test there is, and makes the
// line-end mask of those blocks alone. No line is visited: the floor of a
// scan that looks at every byte, below any the reader can reach.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVANE_LOOK_AVX2 1
#endif

#include "block_masks.h"
#include "vector_level.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 20;  // the reader's own
constexpr std::size_t kWindow = 64;           // blocks classified at a time, as the reader does

// Whether a scan must look at the byte: a control byte up to Ctrl-Z, "=" or "[".
bool MustSee(unsigned char byte) { return byte <= 0x1A || byte == '=' || byte == '['; }

// The line ends of the `count` blocks at p, into ends[]: 0 for a block that
// holds no byte a scan must see, found by one test of the whole block.
std::uint64_t LookPortable(const char* p, std::size_t count, std::uint64_t* ends) {
  for (std::size_t k = 0; k < count; ++k, p += morvane::kBlockSize) {
    bool seen = false;
    for (std::size_t i = 0; i < morvane::kBlockSize; ++i)
      seen |= MustSee(static_cast<unsigned char>(p[i]));
    std::uint64_t bits = 0;
    for (std::size_t i = 0; seen && i < morvane::kBlockSize; ++i)
      bits |= std::uint64_t{p[i] == '\n'} << i;
    ends[k] = bits;
  }
  return ends[count / 2];
}

#ifdef MORVANE_LOOK_AVX2
std::uint64_t Bits32(int mask) { return static_cast<std::uint32_t>(mask); }

__attribute__((target("avx2"))) __m256i MustSee(__m256i bytes) {
  const __m256i stops = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1A)), bytes);
  return _mm256_or_si256(stops, _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('=')),
                                                _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('['))));
}

__attribute__((target("avx2"))) std::uint64_t LookAvx2(const char* p, std::size_t count,
                                                       std::uint64_t* ends) {
  const __m256i lf = _mm256_set1_epi8('\n');
  for (std::size_t k = 0; k < count; ++k, p += morvane::kBlockSize) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i seen = _mm256_or_si256(MustSee(low), MustSee(high));
    if (_mm256_testz_si256(seen, seen)) {
      ends[k] = 0;
      continue;
    }
    ends[k] = Bits32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
              Bits32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))) << 32;
  }
  return ends[count / 2];
}
#endif

using Look = std::uint64_t (*)(const char*, std::size_t, std::uint64_t*);

Look PickLook() {
#ifdef MORVANE_LOOK_AVX2
  if (morvane::ActiveVectorLevel() == morvane::VectorLevel::kAvx2) return LookAvx2;
#endif
  return LookPortable;
}

}  // namespace

int main(int argc, char** argv) {
  const bool look = argc == 3 && std::strcmp(argv[1], "--look") == 0;
  if (argc != 2 && !look) {
    std::fprintf(stderr, "usage: morvane-line-walk [--look] MAP\n");
    return 2;
  }
  const char* const path = argv[argc - 1];
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "morvane-line-walk: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const Look look_at = PickLook();
  const morvane::BlockClassifier classify = morvane::ClassifierFor(morvane::ActiveVectorLevel());
  const auto buffer = std::make_unique<char[]>(kBufferSize + 1);
  std::uint64_t stops[kWindow], notes[kWindow];
  unsigned long long ends = 0, sum = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    buffer[got] = 0;
    const std::size_t blocks = static_cast<std::size_t>(got) / morvane::kBlockSize;
    for (std::size_t first = 0; first < blocks; first += kWindow) {
      const std::size_t count = std::min(kWindow, blocks - first);
      if (look) {
        sum += look_at(buffer.get() + first * morvane::kBlockSize, count, stops);
        continue;
      }
      classify(buffer.get() + first * morvane::kBlockSize, count, {stops, notes});
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t base = (first + k) * morvane::kBlockSize;
        for (std::uint64_t bits = stops[k]; bits != 0; bits &= bits - 1) {
          const std::size_t end = base + static_cast<unsigned>(std::countr_zero(bits));
          sum += static_cast<unsigned char>(buffer[end + 1]);
          ++ends;
        }
        sum += notes[k] >> 63;  // the notes are made too, as the reader makes them
      }
    }
  }
  close(fd);
  if (look) {
    std::printf("looked: %llu\n", sum);
  } else {
    std::printf("%llu stops, %llu\n", ends, sum);
  }
  return 0;
}
