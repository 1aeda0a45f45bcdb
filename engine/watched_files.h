// SPDX-License-Identifier: GPL-3.0-or-later
// The files a map's run reads and writes, under a RunWatch.
#pragma once

#include <cstdint>
#include <string>

#include "file.h"
#include "morvane/run_watch.h"

namespace morvane {

// The files of one map's run, watched: before every read the watch may
// stop the run, and after a read of the map it learns how far it is.
class WatchedFiles : public fs::ForwardingFileSystem {
 public:
  // `total`: the map's size in bytes; 0 when it cannot be told.
  WatchedFiles(fs::FileSystem& inner, RunWatch& watch, const std::string& map,
               std::uint64_t total);
  ~WatchedFiles() override;
  WatchedFiles(const WatchedFiles&) = delete;
  WatchedFiles& operator=(const WatchedFiles&) = delete;

  fs::Handle OpenForReading(const std::string& path) override;
  std::size_t ReadSome(fs::Handle file, char* buffer, std::size_t size) override;

 private:
  RunWatch& watch_;
  fs::Handle map_ = fs::kNoHandle;  // the map open for reading
  std::uint64_t done_ = 0;
};

}  // namespace morvane
