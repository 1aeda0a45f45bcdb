// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-line-walk [--look | --keys] MAP: the least a one-thread pass over
// a map's lines can do. Reads the map a buffer at a time, classifies it with
// the reader's own block classifier, a window of blocks at a time, and
// visits every stop bit (each line's end), looking at the byte after it,
// where the next line begins. No line rules, no markers: the time above
// `wc -l` that even this takes is the part of a scan's target the pass
// cannot spend on its own work.
//
// --look does less: it only finds the blocks that hold a byte any scan must
// look at (a control byte, "=" or "[": line ends, and the first byte every
// marker's test starts from), with the cheapest test we found, and makes the
// line-end mask of those blocks alone. No line is visited: the floor of a
// scan that looks at every byte, below any the reader can reach.
//
// --keys is the one design that visits fewer lines than the reader does: a
// window of blocks at a time classified into masks of LFs and of the bytes
// a scan's markers can be found from, then only the lines holding one of
// those visited, each found from the LF mask (its first byte past the
// blanks, its length). No marker is tested and no rule of the pass applied.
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

// For --keys: the masks of the only lines a scan needs, those that can hold
// one of its markers ("[POLYLINE]", "[END]", "StreetDesc=", "Label=",
// "Data0="): bit i of keys[k] for a "[" or an "=" after "c", "l" or "0" at
// byte i of block k, of ends[k] for an LF. A lone CR or a Ctrl-Z would send
// a real reader another way: they are found too, so that their cost counts.
struct KeyMasks {
  std::uint64_t* ends;
  std::uint64_t* keys;
};

bool KeysPortable(const char* p, std::size_t count, KeyMasks out) {
  bool odd = false;
  for (std::size_t k = 0; k < count; ++k, p += morvane::kBlockSize) {
    std::uint64_t ends = 0, keys = 0;
    for (std::size_t i = 0; i < morvane::kBlockSize; ++i) {
      const char before = i == 0 && k == 0 ? '0' : p[i - 1];  // counts, as below
      const bool key =
          p[i] == '[' || (p[i] == '=' && (before == 'c' || before == 'l' || before == '0'));
      ends |= std::uint64_t{p[i] == '\n'} << i;
      keys |= std::uint64_t{key} << i;
      odd |= p[i] == 0x1A || (p[i] == '\r' && p[i + 1] != '\n');
    }
    out.ends[k] = ends;
    out.keys[k] = keys;
  }
  return odd;
}

#ifdef MORVANE_LOOK_AVX2
__attribute__((target("avx2"))) __m256i Either(__m256i bytes, char a, char b) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(a)),
                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(b)));
}

// The 32 bytes that come one before `bytes`, the first from `earlier`.
__attribute__((target("avx2"))) __m256i Before(__m256i bytes, __m256i earlier) {
  return _mm256_alignr_epi8(bytes, _mm256_permute2x128_si256(earlier, bytes, 0x21), 15);
}

__attribute__((target("avx2"))) std::uint64_t KeyBits(__m256i bytes, __m256i before) {
  const __m256i after =
      _mm256_or_si256(Either(before, 'c', 'l'), _mm256_cmpeq_epi8(before, _mm256_set1_epi8('0')));
  const __m256i keys =
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('[')),
                      _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('=')), after));
  return Bits32(_mm256_movemask_epi8(keys));
}

__attribute__((target("avx2"))) bool KeysAvx2(const char* p, std::size_t count, KeyMasks out) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  const __m256i ctrl_z = _mm256_set1_epi8(0x1A);
  __m256i any_ctrl_z = _mm256_setzero_si256();
  __m256i earlier = _mm256_set1_epi8('0');  // an "=" first in the run counts
  std::uint64_t lone = 0, cr_last = 0;
  for (std::size_t k = 0; k < count; ++k, p += morvane::kBlockSize) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    any_ctrl_z = _mm256_or_si256(any_ctrl_z, _mm256_cmpeq_epi8(low, ctrl_z));
    any_ctrl_z = _mm256_or_si256(any_ctrl_z, _mm256_cmpeq_epi8(high, ctrl_z));
    const std::uint64_t ends = Bits32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
                               Bits32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))) << 32;
    const std::uint64_t crs = Bits32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr))) |
                              Bits32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr))) << 32;
    lone |= (crs & ~(ends >> 1) & ~(std::uint64_t{1} << 63)) | (cr_last & ~ends & 1);
    cr_last = crs >> 63;
    out.ends[k] = ends;
    out.keys[k] = KeyBits(low, Before(low, earlier)) | KeyBits(high, Before(high, low)) << 32;
    earlier = high;
  }
  lone |= cr_last & (*p != '\n');
  return lone != 0 || !_mm256_testz_si256(any_ctrl_z, any_ctrl_z);
}
#endif

using Keys = bool (*)(const char*, std::size_t, KeyMasks);

Keys PickKeys() {
#ifdef MORVANE_LOOK_AVX2
  if (morvane::ActiveVectorLevel() == morvane::VectorLevel::kAvx2) return KeysAvx2;
#endif
  return KeysPortable;
}

// The next LF from bit `from` of block k on, within the window's `count`
// blocks; `none` when there is none.
std::size_t NextEnd(const std::uint64_t* ends, std::size_t k, unsigned from, std::size_t count,
                    std::size_t none) {
  std::uint64_t bits = ends[k] & (~std::uint64_t{0} << from);
  while (bits == 0) {
    if (++k == count) return none;
    bits = ends[k];
  }
  return k * morvane::kBlockSize + static_cast<unsigned>(std::countr_zero(bits));
}

// The byte after the last LF before bit `before` of block k, or `none`.
std::size_t AfterLastEnd(const std::uint64_t* ends, std::size_t k, unsigned before,
                         std::size_t none) {
  std::uint64_t bits = ends[k] & ((std::uint64_t{1} << before) - 1);
  while (bits == 0) {
    if (k-- == 0) return none;
    bits = ends[k];
  }
  return k * morvane::kBlockSize + morvane::kBlockSize -
         static_cast<unsigned>(std::countl_zero(bits));
}

struct Visits {
  unsigned long long lines = 0, sum = 0, odd_windows = 0;
};

// Visits the lines of the buffer's whole blocks that hold a key, each once:
// its first byte past the blanks and its length without CR LF, from the
// masks of a window of blocks at a time. A line that runs past its window
// is ended with memchr. The buffer's first line is taken to start at its
// first byte.
void VisitKeyLines(const char* data, std::size_t size, Keys keys_of, Visits& visits) {
  const std::size_t blocks = size / morvane::kBlockSize;
  std::uint64_t ends[kWindow], keys[kWindow];
  std::size_t line_start = 0, done = 0;
  for (std::size_t first = 0; first < blocks; first += kWindow) {
    const std::size_t count = std::min(kWindow, blocks - first);
    const std::size_t base = first * morvane::kBlockSize;
    visits.odd_windows += keys_of(data + base, count, {ends, keys});
    const std::size_t none = ~std::size_t{0};
    for (std::size_t k = 0; k < count; ++k) {
      for (std::uint64_t bits = keys[k]; bits != 0; bits &= bits - 1) {
        const auto bit = static_cast<unsigned>(std::countr_zero(bits));
        if (base + k * morvane::kBlockSize + bit < done) continue;
        std::size_t end = NextEnd(ends, k, bit, count, none);
        if (end == none) {
          const std::size_t past = base + count * morvane::kBlockSize;
          const void* lf = std::memchr(data + past, '\n', size - past);
          end =
              lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        } else {
          end += base;
        }
        std::size_t start = AfterLastEnd(ends, k, bit, none);
        start = start == none ? line_start : base + start;
        while (static_cast<unsigned char>(data[start]) <= 0x20) ++start;
        visits.sum += end - start - (data[end - 1] == '\r');
        ++visits.lines;
        done = end + 1;
      }
    }
    for (std::size_t k = count; k-- > 0;) {
      if (ends[k] == 0) continue;
      const auto last = static_cast<unsigned>(std::countl_zero(ends[k]));
      line_start = base + (k + 1) * morvane::kBlockSize - last;
      break;
    }
  }
}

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
  const bool key_lines = argc == 3 && std::strcmp(argv[1], "--keys") == 0;
  if (argc != 2 && !look && !key_lines) {
    std::fprintf(stderr, "usage: morvane-line-walk [--look | --keys] MAP\n");
    return 2;
  }
  const char* const path = argv[argc - 1];
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "morvane-line-walk: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const Look look_at = PickLook();
  const Keys keys_of = PickKeys();
  Visits visits;
  const morvane::BlockClassifier classify = morvane::ClassifierFor(morvane::ActiveVectorLevel());
  const auto buffer = std::make_unique<char[]>(kBufferSize + 1);
  std::uint64_t stops[kWindow], notes[kWindow];
  unsigned long long ends = 0, sum = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    buffer[got] = 0;
    if (key_lines) {
      VisitKeyLines(buffer.get(), static_cast<std::size_t>(got), keys_of, visits);
      continue;
    }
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
  if (key_lines) {
    std::printf("%llu lines with a key, %llu, %llu odd windows\n", visits.lines, visits.sum,
                visits.odd_windows);
  } else if (look) {
    std::printf("looked: %llu\n", sum);
  } else {
    std::printf("%llu stops, %llu\n", ends, sum);
  }
  return 0;
}
