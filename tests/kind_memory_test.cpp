// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of the kinds of pairs met: what it knows is right, and what it
// forgot or never met it does not claim to know.
#include "kind_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

NameKind KindFor(int i) { return static_cast<NameKind>(i % 3); }

// Pairs alike but for one byte of one name, as a street and its typo.
std::string Street(int i) { return "улица " + std::to_string(i); }
std::string Label(int i) { return "ул. " + std::to_string(i / 7) + "-" + std::to_string(i % 7); }

TEST(KindMemory, KnowsTheLastPairsAndNeverAnotherKind) {
  KindMemory memory;
  constexpr int kPairs = 200000;  // far more than it holds
  for (int i = 0; i < kPairs; ++i) {
    const auto check = KindMemory::CheckOf(Street(i), Label(i));
    ASSERT_FALSE(memory.Find(check).has_value()) << i;  // never met before
    memory.Keep(check, KindFor(i));
    ASSERT_EQ(memory.Find(check), KindFor(i)) << i;
  }
  int known = 0;
  for (int i = 0; i < kPairs; ++i) {
    const auto kind = memory.Find(KindMemory::CheckOf(Street(i), Label(i)));
    if (!kind) continue;
    EXPECT_EQ(*kind, KindFor(i)) << i;
    ++known;
  }
  EXPECT_GT(known, 20000);  // the latest pairs stay: a map's streets come back
  // The names the other way round are another pair.
  EXPECT_FALSE(memory.Find(KindMemory::CheckOf(Label(kPairs - 1), Street(kPairs - 1))));
}

TEST(KindMemory, ForgetsEverythingForANewCodePage) {
  KindMemory memory;
  EXPECT_FALSE(memory.Find(KindMemory::CheckOf("a", "b")));  // nothing yet, nothing made
  memory.Forget();
  const auto check = KindMemory::CheckOf("\xcc\xe8\xf0\xe0", "\xcc\xe8\xf0");
  memory.Keep(check, NameKind::kNear);
  memory.Forget();
  EXPECT_FALSE(memory.Find(check));
}

}  // namespace
}  // namespace morvane
