// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-line-walk MAP: the least a one-thread pass over a map's lines can
// do. Reads the map a buffer at a time, classifies it with the reader's own
// block classifier, a window of blocks at a time, and visits every stop bit
// (each line's end), looking at the byte after it, where the next line
// begins. No line rules, no markers: the time above `wc -l` that even this
// takes is the part of a scan's target the pass cannot spend on its own work.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "block_masks.h"
#include "vector_level.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 20;  // the reader's own
constexpr std::size_t kWindow = 64;           // blocks classified at a time, as the reader does

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: morvane-line-walk MAP\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "morvane-line-walk: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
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
  std::printf("%llu stops, %llu\n", ends, sum);
  return 0;
}
