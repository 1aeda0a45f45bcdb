// SPDX-License-Identifier: GPL-3.0-or-later
// A run the window watches: how far it has read, shown no more often than
// needed, and a stop at any read that leaves the files as they were.
#include "morvane/run_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_list_log.h"
#include "memory_file_system.h"
#include "morvane/transfer_street_names.h"
#include "pass_buffers.h"
#include "test_support.h"
#include "watched_files.h"

namespace morvane {
namespace {

using testing::MemoryFileSystem;

constexpr const char* kInput = "/maps/roads.mp";

// A clock that moves on by `step` at every read, and a host that records
// what it is shown and stops the run at the `stop_at`-th read.
class ScriptedHost : public RunWatch::Host {
 public:
  explicit ScriptedHost(std::chrono::milliseconds step) : step_(step) {}
  RunWatch::ClockFunction Clock() {
    return [this] { return now_; };
  }
  void TakeInput(RunWatch& watch) override {
    now_ += step_;
    if (++reads == stop_at) watch.Stop();
  }
  void Show(const RunWatch::Progress& progress) override {
    shown.push_back(progress.percent);
    times.push_back(now_ - RunWatch::Clock::time_point{});
  }
  void Clear() override { ++cleared; }
  std::vector<int> shown;
  std::vector<RunWatch::Clock::duration> times;  // since the run's start
  int reads = 0;
  int stop_at = -1;
  int cleared = 0;

 private:
  std::chrono::milliseconds step_;
  RunWatch::Clock::time_point now_{};
};

// A map of exactly `bytes` bytes.
std::string MapOf(std::size_t bytes) {
  std::string map;
  while (map.size() < bytes) {
    map += "[POLYLINE]\r\nType=0x6\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n";
  }
  map.resize(bytes);
  return map;
}

// A map read in steps of 10 or 100 ms: nothing in the first half second,
// then each new percent, at most every tenth of a second, up to 100; a run
// quicker than half a second shows nothing.
TEST(RunWatch, ProgressDuringALongRunAndNoMoreOftenThanNeeded) {
  for (const int step : {1, 10, 100}) {
    MemoryFileSystem files;
    const std::string map = MapOf(100 * 4096);
    files.AddFile(kInput, map);
    ScriptedHost watch{std::chrono::milliseconds(step)};
    RunWatch run_watch(watch, watch.Clock());
    {
      WatchedFiles watched(files, run_watch, kInput, map.size());
      LineListLog log;
      TransferStreetNames(watched, kInput, Mode::kScanOnly, "", log, BufferSizes{4096, 4096});
    }
    SCOPED_TRACE(std::to_string(step) + " ms a read");
    if (step == 1) {
      EXPECT_EQ(watch.shown, std::vector<int>{});
      EXPECT_EQ(watch.cleared, 0) << "nothing shown, nothing to clear";
      continue;
    }
    EXPECT_EQ(watch.cleared, 1) << "the progress goes when the map's run ends";
    ASSERT_FALSE(watch.shown.empty());
    EXPECT_GE(watch.times.front(), RunWatch::kQuiet);
    for (std::size_t i = 1; i < watch.shown.size(); ++i) {
      EXPECT_GT(watch.shown[i], watch.shown[i - 1]);
      EXPECT_GE(watch.times[i] - watch.times[i - 1], RunWatch::kInterval);
    }
    EXPECT_GE(watch.shown.back(), 90);
    // Every tenth of a second shows something new, none is left out.
    EXPECT_GE(watch.shown.size(), step == 10 ? 5u : 90u);
  }
}

// A stop at any read of the run: it fails with RunStopped, the files are as
// they were, every file is closed; the lines reported before stay. The same
// for a gzip map, whose output is compressed.
TEST(RunWatch, AStopAtEveryReadLeavesTheFilesAsTheyWere) {
  struct Case {
    std::string input, output, bytes;
  };
  const std::string plain = MapOf(16 * 1024);
  const Case cases[] = {
      {kInput, "/maps/roads.mp_out.mp", plain},
      {"/maps/roads.mp.gz", "/maps/roads.mp_out.mp.gz", testing::Gzip(plain + MapOf(200 * 1024))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string& map = c.bytes;
    for (const bool earlier : {false, true}) {
      for (int stop_at = 1;; ++stop_at) {
        MemoryFileSystem files;
        files.AddFile(c.input, map);
        files.LimitReads(1024);
        if (earlier) files.AddFile(c.output, "earlier");
        const auto before = files.Snapshot();
        ScriptedHost watch(std::chrono::milliseconds(1));
        watch.stop_at = stop_at;
        RunWatch run_watch(watch, watch.Clock());
        WatchedFiles watched(files, run_watch, c.input, map.size());
        LineListLog log;
        try {
          TransferStreetNames(watched, c.input, Mode::kTransfer, kDefaultTypeList, log,
                              BufferSizes{1024, 1024});
          EXPECT_GT(stop_at, 1) << "the run ended without a read";
          break;  // every read had its stop
        } catch (const RunStopped&) {
        }
        EXPECT_EQ(files.Snapshot(), before) << "stopped at read " << stop_at;
        EXPECT_EQ(files.open_files(), 0);
        ASSERT_LT(stop_at, 100);
      }
    }
  }
}

}  // namespace
}  // namespace morvane
