// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/run_watch.h"

#include <algorithm>

namespace morvane {

WatchedFiles::WatchedFiles(fs::FileSystem& inner, RunWatch& watch, std::uint64_t total)
    : ForwardingFileSystem(inner),
      watch_(watch),
      total_(total),
      start_(watch.Now()),
      next_(start_ + RunWatch::kQuiet) {}

std::size_t WatchedFiles::ReadSome(fs::Handle file, char* buffer, std::size_t size) {
  if (!watch_.KeepGoing()) throw RunStopped();
  const std::size_t got = inner().ReadSome(file, buffer, size);
  done_ += got;
  const RunWatch::Clock::time_point now = watch_.Now();
  if (total_ > 0 && now >= next_) {
    const int percent = static_cast<int>(std::min<std::uint64_t>(done_ * 100 / total_, 100));
    if (percent != shown_) {
      shown_ = percent;
      next_ = now + RunWatch::kInterval;
      watch_.Progress(percent);
    }
  }
  return got;
}

}  // namespace morvane
