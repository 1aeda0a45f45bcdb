// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/run_watch.h"

#include <algorithm>

#include "watched_files.h"

namespace morvane {

RunWatch::RunWatch(Host& host, ClockFunction clock, Timing timing)
    : host_(host), clock_(std::move(clock)), timing_(timing) {}

void RunWatch::Start(const std::string& map, std::uint64_t total) {
  map_ = map;
  total_ = total;
  start_ = Now();
  // Nothing is shown until the quiet time after the start has passed.
  next_ = start_ + timing_.quiet;
  // -1 means nothing is shown, so the first percentage always differs and End clears only what was
  // shown.
  shown_ = -1;
}

void RunWatch::BeforeRead() {
  host_.TakeInput(*this);
  // Input is taken before every read, so a stop ends the pass by an exception at the next read.
  if (stopped_) throw RunStopped();
}

void RunWatch::Read(std::uint64_t done) {
  const Clock::time_point now = Now();
  // A total of 0 never shows progress, which also keeps the division below from dividing by zero.
  if (total_ == 0 || now < next_) return;
  // 2500 done of 10000 gives 25; reading past the total is held at 100.
  const int percent = static_cast<int>(std::min<std::uint64_t>(done * 100 / total_, 100));
  // The same percentage is not shown again, and the next time to show it stays put.
  if (percent == shown_) return;
  shown_ = percent;
  next_ = now + timing_.interval;
  host_.Show({map_, done, total_, percent, now - start_});
}

void RunWatch::End() {
  if (shown_ >= 0) host_.Clear();
  shown_ = -1;
}

WatchedFiles::WatchedFiles(fs::FileSystem& inner, RunWatch& watch, const std::string& map,
                           std::uint64_t total)
    : ForwardingFileSystem(inner), watch_(watch) {
  watch_.Start(map, total);
}

WatchedFiles::~WatchedFiles() { watch_.End(); }

fs::Handle WatchedFiles::OpenForReading(const std::string& path) {
  map_ = inner().OpenForReading(path);
  return map_;
}

std::size_t WatchedFiles::ReadSome(fs::Handle file, char* buffer, std::size_t size) {
  watch_.BeforeRead();
  const std::size_t got = inner().ReadSome(file, buffer, size);
  // Only reads through the handle last opened for reading count toward the progress.
  if (file == map_) {
    done_ += got;
    watch_.Read(done_);
  }
  return got;
}

}  // namespace morvane
