// SPDX-License-Identifier: GPL-3.0-or-later
// An earlier output a transfer run replaces is kept as OUTPUT.bak, and a run
// that does not end well leaves the output and the backup as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "line_list_log.h"
#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::Call;
using testing::Fault;
using testing::MemoryFileSystem;

const std::string kMap = "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\n[END]\r\n";
const std::string kNewOutput = "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\nStreetDesc=A\r\n[END]\r\n\r\n";
const std::string kEarlier = "the earlier output, re-saved in the map editor\r\n";
const std::string kOlderBackup = "an older backup\r\n";

constexpr const char* kInput = "/maps/roads.mp";
constexpr const char* kOutput = "/maps/roads.mp_out.mp";
constexpr const char* kBackup = "/maps/roads.mp_out.mp.bak";

struct Outcome {
  const char* what;
  std::optional<Fault> fault;  // none: the run ends well
};

const Outcome kOutcomes[] = {
    {"success", std::nullopt},
    {"a failure while reading", Fault{Call::kReadSome, 1, 1005}},
    {"a full disk", Fault{Call::kWriteAll, 1, kDiskFull}},
    {"no second name for the earlier output", Fault{Call::kLinkBeside, 1, kDiskFull}},
    {"the new output not put in place", Fault{Call::kRename, 1, kAccessDenied}},
    {"the backup not put in place", Fault{Call::kRename, 2, kAccessDenied}},
};

// Every outcome, with and without an earlier output and an earlier backup,
// with the backup kept and not: every file byte for byte.
TEST(Backup, EveryOutcomeLeavesTheFilesItPromises) {
  for (const Outcome& outcome : kOutcomes) {
    for (const bool earlier : {false, true}) {
      for (const bool older_backup : {false, true}) {
        for (const Backup backup : {Backup::kKeep, Backup::kNone}) {
          SCOPED_TRACE(::testing::Message()
                       << outcome.what << ", earlier output " << earlier << ", older backup "
                       << older_backup << ", backup kept " << (backup == Backup::kKeep));
          MemoryFileSystem files;
          files.AddFile(kInput, kMap);
          if (earlier) files.AddFile(kOutput, kEarlier);
          if (older_backup) files.AddFile(kBackup, kOlderBackup);
          const auto before = files.Snapshot();
          if (outcome.fault) files.FailAt(*outcome.fault);
          LineListLog log;
          bool failed = false;
          try {
            TransferStreetNames(files, kInput, Mode::kTransfer, kDefaultTypeList, log, backup);
          } catch (const IoFailure&) {
            failed = true;
          }
          EXPECT_EQ(files.open_files(), 0);
          // A fault at a call the run never makes (no earlier output, no
          // backup) lets it end well.
          if (failed) {
            EXPECT_EQ(files.Snapshot(), before);
            continue;
          }
          auto expected = before;
          expected[kOutput] = kNewOutput;
          if (earlier && backup == Backup::kKeep) expected[kBackup] = kEarlier;
          EXPECT_EQ(files.Snapshot(), expected);
          EXPECT_EQ(files.fault_hit_at(), 0) << "a fault hit, yet the run ended well";
        }
      }
    }
  }
}

// On the host's files too: the earlier output becomes the backup, an older
// backup goes, and a run that fails leaves both.
TEST(Backup, OnTheHostsFiles) {
  testing::ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  const std::string output = map + "_out.mp";
  testing::WriteBytes(map, kMap);
  testing::WriteBytes(output, kEarlier);
  testing::WriteBytes(output + ".bak", kOlderBackup);
  LineListLog log;
  TransferStreetNames(map, Mode::kTransfer, kDefaultTypeList, log);
  EXPECT_EQ(testing::ReadBytes(output), kNewOutput);
  EXPECT_EQ(testing::ReadBytes(output + ".bak"), kEarlier);
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp roads.mp_out.mp.bak");

  // A backup name taken by a folder: the run fails and nothing is replaced.
  std::filesystem::remove(testing::PathFromUtf8(output + ".bak"));
  std::filesystem::create_directory(testing::PathFromUtf8(output + ".bak"));
  testing::WriteBytes(output, kEarlier);
  EXPECT_NE(testing::FailureCode([&] { TransferStreetNames(map, Mode::kTransfer, "", log); }), -1);
  EXPECT_EQ(testing::ReadBytes(output), kEarlier);
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp roads.mp_out.mp.bak");
}

}  // namespace
}  // namespace morvane
