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

// The classes byte by byte.
Bits Model(const std::string& block, std::size_t size) {
  Bits bits;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(block[i]);
    if (byte <= 0x1A) bits.stops |= std::uint64_t{1} << i;
    if (byte == '=' || byte == '[') bits.notes |= std::uint64_t{1} << i;
  }
  return bits;
}

class Classifier : public ::testing::TestWithParam<VectorLevel> {
 protected:
  BlockClassifier classify = ClassifierFor(GetParam());
};

// Every byte value at every place of a block, among bytes of each class, in
// a run of blocks, and in a part of a block.
TEST_P(Classifier, AgreesWithTheBytesAtEveryPlace) {
  const std::string fillers("x=\r\n\x1a\x1b \x80\xff[\0", 11);
  constexpr std::size_t kBlocks = 3;
  constexpr std::size_t kPhases = 5;  // coprime with the block size: every place is hit
  for (const char filler : fillers) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t phase = 0; phase < kPhases; ++phase) {
        std::string text(kBlocks * kBlockSize, filler);
        for (std::size_t at = phase; at < text.size(); at += kPhases) {
          text[at] = static_cast<char>(value);
        }
        std::uint64_t stops[kBlocks], notes[kBlocks];
        classify(text.data(), kBlocks, {stops, notes});
        for (std::size_t k = 0; k < kBlocks; ++k) {
          const Bits expected = Model(text.substr(k * kBlockSize), kBlockSize);
          ASSERT_EQ(stops[k], expected.stops) << "byte " << value << " block " << k;
          ASSERT_EQ(notes[k], expected.notes) << "byte " << value << " block " << k;
        }
        if (filler != 'x') continue;
        for (std::size_t size = 0; size < kBlockSize; ++size) {
          ClassifyPart(classify, text.data(), size, {stops, notes});
          const Bits expected = Model(text, size);
          ASSERT_EQ(stops[0], expected.stops) << "byte " << value << " size " << size;
          ASSERT_EQ(notes[0], expected.notes) << "byte " << value << " size " << size;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Classifier, ::testing::ValuesIn(testing::Levels()),
                         [](const auto& info) { return VectorLevelName(info.param); });

TEST(VectorLevel, TheBestIsSupportedAndEveryOtherIsNarrower) {
  const auto levels = SupportedVectorLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), VectorLevel::kPortable);
  EXPECT_EQ(levels.back(), BestVectorLevel());
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_GE(BestVectorLevel(), VectorLevel::kSse2);
#endif
  EXPECT_EQ(ActiveVectorLevel(), BestVectorLevel());
  {
    const testing::ScopedVectorLevel portable(VectorLevel::kPortable);
    EXPECT_EQ(ActiveVectorLevel(), VectorLevel::kPortable);
  }
  EXPECT_EQ(ActiveVectorLevel(), BestVectorLevel());
}

}  // namespace
}  // namespace morvane
