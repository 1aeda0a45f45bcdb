// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of the pairs of names a pass finds: the memory of the pairs met,
// which knows only what is right, and the counting on a thread of its own,
// which counts as the pass itself would.
#include "pair_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "kind_memory.h"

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

// More pairs than a batch holds, so that a thread counts most of them, with
// a code page changed in between: the counts are those of one pair at a time.
TEST(KindCounter, CountsAsEachPairOnItsOwn) {
  const std::string pairs[][2] = {
      {"\xf3\xeb\xe8\xf6\xe0 \xcc\xe8\xf0\xe0", "\xf3\xeb. \xcc\xe8\xf0\xe0"},  // same
      {"\xd1\xe0\xe4\xee\xe2\xe0\xff", "\xd1\xe0\xe4\xee\xe2\xff"},             // near
      {"\xcb\xe5\xed\xe8\xed\xe0", "\xcf\xf3\xf8\xea\xe8\xed\xe0"},             // different
  };
  for (const int count : {10, 5000, 20000}) {
    PairKinds kinds;
    KindCounter counter(kinds);
    std::array<std::uint64_t, kNameKinds> expected{};
    for (const char* code_page : {"1251", "1250"}) {
      counter.CodePage(code_page);
      PairKinds alone;
      alone.CodePage(code_page);
      for (int i = 0; i < count; ++i) {
        // A new pair now and then, as streets follow one another.
        const std::string street = pairs[i % 3][0] + (i % 5 == 0 ? std::to_string(i) : "");
        const std::string& label = pairs[i % 3][1];
        counter.Add(street, label);
        ++expected[static_cast<std::size_t>(alone.KindOf(street, label))];
      }
    }
    EXPECT_EQ(counter.Finish(), expected) << count;
  }
}

// A pass stopped halfway never ends its counter: it still goes without
// waiting for what it was given.
TEST(KindCounter, EndsUnfinished) {
  PairKinds kinds;
  KindCounter counter(kinds);
  counter.CodePage("1251");
  for (int i = 0; i < 10000; ++i) counter.Add("a" + std::to_string(i), "b");
}

}  // namespace
}  // namespace morvane
