// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of a run the window watches: files whose reads move a clock
// and act as the user would at a chosen read, and maps of many reads.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "file.h"
#include "morvane/run_watch.h"

namespace morvane::testing {

// The files of `inner`, read 4 KiB at a time: every read moves `clock` on
// by `step`, and at the `act_at`-th read of the run `act` runs, as if the
// user pressed a key or closed the window then.
class ActingFiles : public fs::ForwardingFileSystem {
 public:
  explicit ActingFiles(fs::FileSystem& inner) : ForwardingFileSystem(inner) {}
  std::size_t ReadSome(fs::Handle file, char* buffer, std::size_t size) override {
    if (++reads == act_at && act) act();
    clock += step;
    return inner().ReadSome(file, buffer, std::min<std::size_t>(size, 4096));
  }
  int reads = 0;
  int act_at = -1;
  std::function<void()> act;
  RunWatch::Clock::time_point clock{};
  std::chrono::milliseconds step{50};
};

// `map`, then comments, to `bytes`: a map of many reads with `map`'s report.
inline std::string WithComments(std::string map, std::size_t bytes) {
  while (map.size() < bytes) map += "; a comment, as maps have them\r\n";
  return map;
}

}  // namespace morvane::testing
