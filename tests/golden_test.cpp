// SPDX-License-Identifier: GPL-3.0-or-later
// Real and sample maps through the batch tool, against reviewed results.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;

namespace fs = std::filesystem;

class GoldenMaps : public ::testing::TestWithParam<std::string> {
 protected:
  fs::path Golden(const std::string& suffix) const {
    return fs::path(MORVANE_GOLDEN_DIR) / (GetParam() + suffix);
  }

  // The sample is the one in examples/; the real maps sit beside their results.
  fs::path Map() const {
    if (GetParam() == "sample") return fs::path(MORVANE_EXAMPLES_DIR) / "sample.mp";
    return Golden(".mp");
  }

  // Runs the tool on a copy of the map; returns its report.
  std::string RunOnCopy(const ScratchFolder& folder, bool scan) const {
    const std::string map = folder.File(GetParam() + ".mp");
    fs::copy_file(Map(), map);
    const testing::CapturedStream out;
    const testing::CapturedStream err;
    std::vector<std::string> args;
    if (scan) args.push_back("--scan");
    args.push_back(map);
    EXPECT_EQ(RunCli(args, out.file(), err.file()), 0);
    // Standard error holds the run's counts alone.
    const std::string counts = err.Text();
    EXPECT_EQ(counts.rfind("morvane-cli: mismatches by kind: ", 0), 0u) << counts;
    const std::size_t second = counts.find('\n') + 1;
    if (second < counts.size()) {
      EXPECT_EQ(counts.substr(second).rfind(
                    "morvane-cli: labels that are only a road number, given no address: ", 0),
                0u)
          << counts;
    }
    return out.Text();
  }
};

TEST_P(GoldenMaps, TransferMode) {
  ScratchFolder folder;
  EXPECT_EQ(RunOnCopy(folder, false), ReadBytes(Golden(".log").string()));
  EXPECT_EQ(ReadBytes(folder.File(GetParam() + ".mp_out.mp")),
            ReadBytes(Golden(".mp_out.mp").string()));
}

TEST_P(GoldenMaps, ScanOnlyMode) {
  ScratchFolder folder;
  EXPECT_EQ(RunOnCopy(folder, true), ReadBytes(Golden(".log").string()));
  EXPECT_EQ(folder.Listing(), GetParam() + ".mp");
}

INSTANTIATE_TEST_SUITE_P(Maps, GoldenMaps,
                         ::testing::Values("sample", "sheet-ascii", "sheet-n36-012",
                                           "sheet-n36-012-levels"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace morvane
