// SPDX-License-Identifier: GPL-3.0-or-later
// The pass when any file operation fails: every open, read, write, close,
// rename and remove, made to fail through the file system in memory. Whatever
// fails, the pass must end with that code, keep the run log's order (the
// closing lines only once the loop has ended), leave the files exactly as
// they were and close everything it opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "fault_map.h"
#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::BigFaultMap;
using testing::Call;
using testing::Fault;
using testing::FaultMapLog;
using testing::kFaultMap;
using testing::LogSeen;
using testing::MemoryFileSystem;
using testing::StampedLog;

constexpr const char* kTypes = kDefaultTypeList;
constexpr const char* kInput = "/maps/roads.mp";
constexpr const char* kOutput = "/maps/roads.mp_out.mp";

struct Outcome {
  int code = 0;  // 0: no failure; testing::kOutOfMemory: std::bad_alloc
  std::vector<std::string> log;
  std::vector<long long> stamps;
};

Outcome RunPass(MemoryFileSystem& files, Mode mode) {
  StampedLog log(files);
  Outcome outcome;
  try {
    TransferStreetNames(files, kInput, mode, kTypes, log);
  } catch (const IoFailure& failure) {
    outcome.code = failure.code();
  } catch (const std::bad_alloc&) {
    outcome.code = testing::kOutOfMemory;
  }
  outcome.log = log.lines;
  outcome.stamps = log.stamps;
  return outcome;
}

const Mode kTransfer = Mode::kTransfer;
const Mode kScan = Mode::kScanOnly;

struct FaultCase {
  const char* what;
  Mode mode;
  Fault fault;
  LogSeen log;
  bool big = false;  // the map that fills the writer's buffer three times
};

// In transfer mode the files are closed in this order: the input, the
// temporary file, the output name.
const FaultCase kFaultCases[] = {
    {"no descriptor for the output", kTransfer, {Call::kOpenForWriting, 1, 4}, LogSeen::kNothing},
    {"output locked by another program",
     kTransfer,
     {Call::kOpenForWriting, 1, 32},
     LogSeen::kNothing},
    {"no descriptor for the temporary file",
     kTransfer,
     {Call::kCreateFileBeside, 1, 4},
     LogSeen::kNothing},
    {"no room for the temporary file",
     kTransfer,
     {Call::kCreateFileBeside, 1, 112},
     LogSeen::kNothing},
    {"no descriptor for the input", kTransfer, {Call::kOpenForReading, 1, 4}, LogSeen::kNothing},
    {"no descriptor for the input, scan", kScan, {Call::kOpenForReading, 1, 4}, LogSeen::kNothing},
    {"input locked by a writer", kTransfer, {Call::kOpenForReading, 1, 32}, LogSeen::kNothing},
    {"input locked by a writer, scan", kScan, {Call::kOpenForReading, 1, 32}, LogSeen::kNothing},
    {"input fails to read", kTransfer, {Call::kReadSome, 1, 1005}, LogSeen::kNothing},
    {"input fails to read in the middle",
     kTransfer,
     {Call::kReadSome, 2, 1005},
     LogSeen::kReport,
     true},
    {"input fails to read in the middle, scan",
     kScan,
     {Call::kReadSome, 2, 1005},
     LogSeen::kReport,
     true},
    {"line longer than memory allows",
     kTransfer,
     {Call::kReadSome, 2, testing::kOutOfMemory},
     LogSeen::kReport,
     true},
    {"disk fills inside the loop", kTransfer, {Call::kWriteAll, 1, 112}, LogSeen::kReport, true},
    {"disk fills while the output is closed",
     kTransfer,
     {Call::kWriteAll, 1, 112},
     LogSeen::kReportAndClosing},
    {"closing the input fails", kTransfer, {Call::kClose, 1, 1005}, LogSeen::kReportAndClosing},
    {"closing the input fails, scan", kScan, {Call::kClose, 1, 1005}, LogSeen::kReportAndClosing},
    {"closing the temporary file fails",
     kTransfer,
     {Call::kClose, 2, 112},
     LogSeen::kReportAndClosing},
    {"closing the output name fails",
     kTransfer,
     {Call::kClose, 3, 1005},
     LogSeen::kReportAndClosing},
    {"output name taken before the rename",
     kTransfer,
     {Call::kRename, 1, 5},
     LogSeen::kReportAndClosing},
    {"output's folder gone before the rename",
     kTransfer,
     {Call::kRename, 1, 3},
     LogSeen::kReportAndClosing},
};

TEST(PassFaults, EndInTheirCodeAndLeaveEverythingAsItWas) {
  for (const auto& c : kFaultCases) {
    for (const bool earlier_output : {false, true}) {
      if (earlier_output && c.mode == kScan) continue;
      SCOPED_TRACE(std::string(c.what) + (earlier_output ? ", earlier output in place" : ""));
      MemoryFileSystem files;
      files.AddFile(kInput, c.big ? BigFaultMap() : kFaultMap);
      files.LimitReads(c.big ? 64 * 1024 : ~std::size_t{0});
      if (earlier_output) files.AddFile(kOutput, "earlier result\r\n");
      const auto before = files.Snapshot();
      files.FailAt(c.fault);
      const Outcome outcome = RunPass(files, c.mode);
      EXPECT_EQ(outcome.code, c.fault.code);
      EXPECT_EQ(outcome.log, FaultMapLog(c.log));
      EXPECT_EQ(files.Snapshot(), before)
          << "no temporary file, no new output, an earlier one unchanged";
      EXPECT_EQ(files.open_files(), 0) << "every file closed";
    }
  }
}

// A placeholder or temporary file that cannot be removed is only left over;
// the run itself goes on.
TEST(PassFaults, ARemoveThatFailsDoesNotFailTheRun) {
  MemoryFileSystem files;
  files.AddFile(kInput, kFaultMap);
  files.FailAt({Call::kRemove, 1, 1005});
  const Outcome outcome = RunPass(files, kTransfer);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.log, FaultMapLog(LogSeen::kReportAndClosing));
  EXPECT_EQ(files.Listing(), "roads.mp roads.mp_out.mp");
}

// Every call of a clean run in turn, made to fail: the log is exactly what
// the clean run had appended before that call.
TEST(PassFaults, EveryCallOfARunMayFail) {
  for (const Mode mode : {kTransfer, kScan}) {
    for (const bool earlier_output : {false, true}) {
      const auto prepare = [&](MemoryFileSystem& files) {
        files.AddFile(kInput, kFaultMap);
        files.LimitReads(16);
        if (earlier_output) files.AddFile(kOutput, "earlier result\r\n");
      };
      MemoryFileSystem clean;
      prepare(clean);
      const Outcome expected = RunPass(clean, mode);
      ASSERT_EQ(expected.code, 0);
      ASSERT_EQ(expected.log.size(), 4u);
      // The closing lines come after the last read of the map and before the
      // first close; an earlier output is read after them, to tell whether
      // the new one is the same.
      const auto closing = clean.trace().begin() + expected.stamps[1];
      const bool compared = earlier_output && mode == kTransfer;
      EXPECT_EQ(std::find(closing, clean.trace().end(), Call::kReadSome) != clean.trace().end(),
                compared);
      EXPECT_EQ(std::find(clean.trace().begin(), closing, Call::kClose), closing);
      int runs = 0;
      for (int kind = 0; kind < testing::kCallKinds; ++kind) {
        for (int nth = 1;; ++nth) {
          MemoryFileSystem files;
          prepare(files);
          const auto before = files.Snapshot();
          files.FailAt({static_cast<Call>(kind), nth, 1099});
          const Outcome outcome = RunPass(files, mode);
          if (files.fault_hit_at() == 0) break;  // no such call left
          ++runs;
          const auto where = std::string(testing::CallName(static_cast<Call>(kind))) + " " +
                             std::to_string(nth) + (mode == kScan ? ", scan" : "") +
                             (earlier_output ? ", earlier output" : "");
          EXPECT_EQ(files.open_files(), 0) << where;
          // An earlier output that cannot be read is replaced as one that differs.
          const bool comparing = files.fault_hit_file() == kOutput;
          if (static_cast<Call>(kind) == Call::kRemove || comparing) {
            EXPECT_EQ(outcome.code, 0) << where;
            EXPECT_EQ(outcome.log, expected.log) << where;
            if (comparing) {
              EXPECT_EQ(files.Snapshot(), clean.Snapshot()) << where;
            }
            continue;
          }
          EXPECT_EQ(outcome.code, 1099) << where;
          EXPECT_EQ(files.Snapshot(), before) << where;
          std::vector<std::string> seen;
          for (std::size_t i = 0; i < expected.log.size(); ++i) {
            if (expected.stamps[i] < files.fault_hit_at()) seen.push_back(expected.log[i]);
          }
          EXPECT_EQ(outcome.log, seen) << where;
        }
      }
      EXPECT_EQ(runs, clean.calls()) << "every call failed once";
    }
  }
}

}  // namespace
}  // namespace morvane
