// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program as a script would run it: exit status and streams.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;

struct ProcessCase {
  const char* what;
  std::string args;  // shell words after the program
  int status;
  std::string err;
  std::string listing;  // the scratch folder afterwards
  std::string out;      // what stdout begins with
};

TEST(CliProcess, ExitStatusStreamsAndFiles) {
  const ProcessCase cases[] = {
      {"transfer", "roads.mp", 0, "", "err out roads.mp roads.mp_out.mp", "A Координати: \n"},
      {"scan", "--scan roads.mp", 0, "", "err out roads.mp", "A Координати: \n"},
      {"missing input", "gone.mp", 1, "morvane-cli: File not found.\n", "err out roads.mp", ""},
      {"missing folder", "nowhere/x.mp", 1, "morvane-cli: Invalid filename.\n", "err out roads.mp",
       ""},
      {"no map", "--scan", 2, "", "err out roads.mp", ""},
      {"several maps, one missing", "roads.mp gone.mp", 1,
       "morvane-cli: gone.mp: File not found.\n", "err out roads.mp roads.mp_out.mp",
       "==> roads.mp <==\nA Координати: \n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    testing::WriteBytes(folder.File("roads.mp"), "[POLYLINE]\nStreetDesc=A\nLabel=B\n[END]\n");
    const std::string command =
        "cd '" + folder.path().string() + "' && '" MORVANE_CLI "' " + c.args + " >out 2>err";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.what;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.what;
    const std::string err = ReadBytes(folder.File("err"));
    if (c.status == 2) {
      EXPECT_NE(err.find("usage: morvane-cli"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(err, c.err) << c.what;
    }
    EXPECT_EQ(folder.Listing(), c.listing) << c.what;
    EXPECT_EQ(ReadBytes(folder.File("out")).rfind(c.out, 0), 0u) << c.what;
  }
}

}  // namespace
}  // namespace morvane
