// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using Marks = AnyOf<'=', '['>;

std::vector<std::size_t> NaiveHits(const std::string& text) {
  std::vector<std::size_t> hits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' || text[i] == '[') hits.push_back(i);
  }
  return hits;
}

// Every length around the block sizes, with hits at every position, alone
// and in pairs: the block and tail paths must agree with a plain loop and
// never report a byte outside the run.
TEST(ByteScan, FindsEveryHitAtEveryPosition) {
  for (std::size_t size = 0; size <= 140; ++size) {
    for (std::size_t first = 0; first <= size; ++first) {
      for (std::size_t second : {first + 1, first + 7, size - 1}) {
        std::string text(size, 'x');
        if (first < size) text[first] = '=';
        if (second < size && second > first) text[second] = '[';
        // Hits just outside the run must not be seen.
        const std::string padded = "[" + text + "=";
        const char* const begin = padded.data() + 1;
        const char* const end = begin + size;
        const auto expected = NaiveHits(text);

        std::vector<std::size_t> found;
        ForEach<Marks>(begin, end, [&](const char* p) { found.push_back(p - begin); });
        ASSERT_EQ(found, expected) << "size " << size << " first " << first;

        const char* hit = FindFirst<Marks>(begin, end);
        ASSERT_EQ(static_cast<std::size_t>(hit - begin), expected.empty() ? size : expected[0])
            << "size " << size << " first " << first;
      }
    }
  }
}

// The line scan: notes of "=" and "[" before the first stop byte only, and
// that stop, at every position around the block sizes.
TEST(ByteScan, FindFirstNotingStopsAtTheFirstStop) {
  using Stops = AtMost<0x1A>;
  for (std::size_t size = 0; size <= 140; ++size) {
    for (std::size_t stop = 0; stop <= size; ++stop) {
      for (std::size_t note : {std::size_t{0}, stop / 2, stop + 1, size - 1}) {
        std::string text(size, 'x');
        if (note < size) text[note] = '=';
        if (note + 3 < size) text[note + 3] = '[';
        if (stop < size) text[stop] = '\n';
        const std::string padded = "=" + text + "=\n";
        const char* const begin = padded.data() + 1;
        const char* const end = begin + size;
        std::vector<std::size_t> expected;
        for (const std::size_t at : NaiveHits(text)) {
          if (at < stop) expected.push_back(at);
        }

        std::vector<std::size_t> noted;
        const char* const found = FindFirstNoting<Stops, Marks>(
            begin, end, [&](const char* p) { noted.push_back(p - begin); });
        ASSERT_EQ(static_cast<std::size_t>(found - begin), stop) << "size " << size;
        ASSERT_EQ(noted, expected) << "size " << size << " stop " << stop << " note " << note;
      }
    }
  }
}

TEST(ByteScan, ClassesOfBytes) {
  const std::string text = "ab\x1b\t\xc0\r";
  EXPECT_EQ(FindFirst<AtMost<0x1A>>(text.data(), text.data() + text.size()) - text.data(), 3);
  EXPECT_EQ(FindFirst<NonAscii>(text.data(), text.data() + text.size()) - text.data(), 4);
  const std::string ascii(40, 'a');
  EXPECT_EQ(FindFirst<NonAscii>(ascii.data(), ascii.data() + ascii.size()),
            ascii.data() + ascii.size());
}

}  // namespace
}  // namespace morvane
