// SPDX-License-Identifier: GPL-3.0-or-later
#include "type_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morvane/transfer_street_names.h"

namespace morvane {
namespace {

constexpr std::string_view kTypes = kDefaultTypeList;

// The remembered answers must never differ from a search of the text, also
// when many values share the table's slots and come back in another order.
TEST(TypeList, AlwaysAnswersAsTheTextSearch) {
  std::vector<std::string> values = {"0x4",         "0x0",       "0x", "x1",    "0xa",
                                     "0x0A",        "0x16",      "",   "0x42 ", "0x0a 0x1b",
                                     "0x0 0x1 0x2", "0x1b 0x42", "7 0"};
  for (int i = 0; i < 300; ++i) values.push_back("0x" + std::to_string(i));
  TypeList list(kTypes);
  for (int round = 0; round < 2; ++round) {
    for (const auto& value : values) {
      const bool expected = !value.empty() && kTypes.find(value) != std::string_view::npos;
      EXPECT_EQ(list.Lists(value), expected) << '"' << value << '"';
    }
    std::reverse(values.begin(), values.end());
  }
}

TEST(TypeList, EmptyListListsNothing) {
  TypeList list("");
  EXPECT_FALSE(list.Lists("0x6"));
  EXPECT_FALSE(list.Lists(""));
}

}  // namespace
}  // namespace morvane
