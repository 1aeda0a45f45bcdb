// SPDX-License-Identifier: GPL-3.0-or-later
#include "block_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace morvane {
namespace {

struct Bits {
  std::uint64_t stops = 0, notes = 0;
};

// The classes of bytes [from, size), byte by byte.
Bits Model(const std::string& block, std::size_t from, std::size_t size) {
  Bits bits;
  for (std::size_t i = from; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(block[i]);
    if (byte <= 0x1A) bits.stops |= std::uint64_t{1} << i;
    if (byte == '=' || byte == '[') bits.notes |= std::uint64_t{1} << i;
  }
  return bits;
}

constexpr std::size_t kPhases = 5;  // coprime with the block size: every place is hit

// `size` bytes of `filler` with `value` at every kPhases-th place from `phase`.
std::string Spread(std::size_t size, char filler, int value, std::size_t phase) {
  std::string text(size, filler);
  for (std::size_t at = phase; at < size; at += kPhases) text[at] = static_cast<char>(value);
  return text;
}

class Classifier : public ::testing::TestWithParam<VectorLevel> {
 protected:
  BlockClassifier classify = ClassifierFor(GetParam());
};

// Every byte value at every place of a block, among bytes of each class, in
// a run of blocks.
TEST_P(Classifier, AgreesWithTheBytesAtEveryPlace) {
  const std::string fillers("x=\r\n\x1a\x1b \x80\xff[\0", 11);
  constexpr std::size_t kBlocks = 3;
  for (const char filler : fillers) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t phase = 0; phase < kPhases; ++phase) {
        const std::string text = Spread(kBlocks * kBlockSize, filler, value, phase);
        std::uint64_t stops[kBlocks], notes[kBlocks];
        classify(text.data(), kBlocks, {stops, notes});
        for (std::size_t k = 0; k < kBlocks; ++k) {
          const Bits expected = Model(text.substr(k * kBlockSize), 0, kBlockSize);
          ASSERT_EQ(stops[k], expected.stops) << "byte " << value << " block " << k;
          ASSERT_EQ(notes[k], expected.notes) << "byte " << value << " block " << k;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Classifier, ::testing::ValuesIn(testing::Levels()),
                         [](const auto& info) { return VectorLevelName(info.param); });

// A part block, from any place to any end: no bit outside the bytes asked
// for, whatever lies there.
TEST(ClassifyPart, AgreesWithTheBytesAskedForAndSetsNoOtherBit) {
  for (int value = 0; value < 256; ++value) {
    for (std::size_t phase = 0; phase < kPhases; ++phase) {
      const std::string text = Spread(kBlockSize, '=', value, phase);
      for (std::size_t size = 0; size < kBlockSize; ++size) {
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, size / 2, size}) {
          if (from > size) continue;
          std::uint64_t stops = ~std::uint64_t{0}, notes = ~std::uint64_t{0};
          ClassifyPart(text.data(), from, size, {&stops, &notes});
          const Bits expected = Model(text, from, size);
          ASSERT_EQ(stops, expected.stops)
              << "byte " << value << " [" << from << ", " << size << ")";
          ASSERT_EQ(notes, expected.notes)
              << "byte " << value << " [" << from << ", " << size << ")";
        }
      }
    }
  }
}

// The read of a line's mask bits on big-endian machines, from every place of
// a run of words, against the bits one by one.
TEST(MaskBitsFrom, GivesThe64BitsFromEveryPlace) {
  const std::uint64_t masks[3] = {0x8000'0000'0000'0001, 0x0123'4567'89AB'CDEF,
                                  0xFFFF'0000'FFFF'0000};
  auto bit_at = [&](std::size_t at) { return masks[at / 64] >> (at % 64) & 1; };
  for (std::size_t bit = 0; bit < 2 * 64; ++bit) {
    std::uint64_t expected = 0;
    for (std::size_t i = 0; i < 64; ++i) expected |= bit_at(bit + i) << i;
    ASSERT_EQ(MaskBitsFrom(masks, bit), expected) << "bit " << bit;
  }
}

TEST(VectorLevel, TheBestIsSupportedAndEveryOtherIsNarrower) {
  const auto levels = SupportedVectorLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), VectorLevel::kPlain);
  EXPECT_EQ(levels.back(), BestVectorLevel());
  EXPECT_EQ(ActiveVectorLevel(), BestVectorLevel());
  {
    const testing::ScopedVectorLevel narrowest(VectorLevel::kPlain);
    EXPECT_EQ(ActiveVectorLevel(), VectorLevel::kPlain);
  }
  EXPECT_EQ(ActiveVectorLevel(), BestVectorLevel());
}

}  // namespace
}  // namespace morvane
