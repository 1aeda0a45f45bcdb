// SPDX-License-Identifier: GPL-3.0-or-later
// A run the user can watch and stop, on the one thread the window has: at
// every read of the map the window takes its messages (repaints, Esc, a
// close), learns how far the run has read, and may stop it there. A stopped
// run unwinds as an interrupted one ends: its temporary file and an output
// name it created go, an earlier output stays as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>

#include "morvane/file_system.h"

namespace morvane {

// What a run stopped by the user throws.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "The run was stopped."; }
};

class RunWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // No progress is shown for a run shorter than this, nor more often.
  static constexpr std::chrono::milliseconds kQuiet{500};
  static constexpr std::chrono::milliseconds kInterval{100};

  virtual ~RunWatch() = default;

  // The time now; tests give their own.
  virtual Clock::time_point Now() const { return Clock::now(); }

  // `percent` of the map is read (0 to 100): when it changed, at most every
  // kInterval, from kQuiet into the run on.
  virtual void Progress(int percent) = 0;

  // Lets the window take its messages; false when the user asked to stop.
  virtual bool KeepGoing() = 0;
};

// The map's files, watched: before every read of the map the watch may stop
// the run, and after it learns how far the run has read.
class WatchedFiles : public fs::ForwardingFileSystem {
 public:
  // `total`: the map's size in bytes; 0 when it cannot be told.
  WatchedFiles(fs::FileSystem& inner, RunWatch& watch, std::uint64_t total);

  std::size_t ReadSome(fs::Handle file, char* buffer, std::size_t size) override;

 private:
  RunWatch& watch_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  RunWatch::Clock::time_point start_;
  RunWatch::Clock::time_point next_;  // no progress before this
  int shown_ = -1;                    // the percent shown last
};

}  // namespace morvane
