// SPDX-License-Identifier: GPL-3.0-or-later
// A run the user can watch and stop, the same in every front end: at every
// read of the map the front end takes its input (a window its messages:
// repaints, Esc, a close), and from half a second into a map on it is told
// how far the map is read. A stopped run unwinds as an interrupted one
// ends: its temporary file and an output name it created go, an earlier
// output stays as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace morvane {

// What a run stopped by the user throws.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "The run was stopped."; }
};

// No progress is shown for a map read quicker than `quiet`, nor more often
// than every `interval`; the defaults are a window's.
struct WatchTiming {
  std::chrono::milliseconds quiet{500};
  std::chrono::milliseconds interval{100};
};

class RunWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // The time now; tests give their own.
  using ClockFunction = std::function<Clock::time_point()>;

  using Timing = WatchTiming;
  static constexpr std::chrono::milliseconds kQuiet = WatchTiming().quiet;
  static constexpr std::chrono::milliseconds kInterval = WatchTiming().interval;

  struct Progress {
    const std::string& map;
    std::uint64_t done;   // bytes of the map read
    std::uint64_t total;  // the map's size; 0 when it cannot be told
    int percent;          // 0 to 100
    Clock::duration elapsed;
  };

  // What each front end does for the watch: takes its own input and shows
  // the progress its own way.
  class Host {
   public:
    virtual ~Host() = default;
    // The user's input that has come: may call Stop or Close.
    virtual void TakeInput(RunWatch& watch) { (void)watch; }
    // How far the map is read: when the percentage changed, at most every
    // interval, from the quiet time into the map on.
    virtual void Show(const Progress& progress) = 0;
    // The map's run is over: whatever shows its progress goes.
    virtual void Clear() {}
  };

  explicit RunWatch(Host& host, ClockFunction clock = {}, Timing timing = {});

  // The user asked to stop; Close: by closing the window, which closes
  // once the run has unwound.
  void Stop() { stopped_ = true; }
  void Close() { stopped_ = closing_ = true; }
  bool stopped() const { return stopped_; }
  bool closing() const { return closing_; }

  Clock::time_point Now() const { return clock_ ? clock_() : Clock::now(); }

  // For the engine's run of a map: the map starts, the next read comes,
  // `done` of its `total` bytes are read, it ends.
  void Start(const std::string& map, std::uint64_t total);
  // Takes the input; throws RunStopped when the user asked to stop.
  void BeforeRead();
  void Read(std::uint64_t done);
  void End();

 private:
  Host& host_;
  ClockFunction clock_;
  Timing timing_;
  bool stopped_ = false;
  bool closing_ = false;
  std::string map_;
  std::uint64_t total_ = 0;
  Clock::time_point start_;
  Clock::time_point next_;  // no progress before this
  int shown_ = -1;          // the percentage shown last
};

}  // namespace morvane
