// SPDX-License-Identifier: GPL-3.0-or-later
// A line on the terminal that tells how far the pass has read a large map:
// its name, the share read, the rate and the time left. It is redrawn in
// place a few times a second and erased before anything else is printed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "console.h"
#include "morvane/file_system.h"

namespace morvane {

// Maps larger than this show the line; smaller ones are read too fast for it.
inline constexpr std::uint64_t kProgressThreshold = std::uint64_t{64} << 20;

// The line's text, at most `width` columns: "roads.mp: 42% read, 310 MiB/s,
// 0:03 left". Rate and time left only once `seconds` tell something. A name
// too long to fit loses its beginning.
std::string FormatProgress(std::string_view name, std::uint64_t done, std::uint64_t total,
                           double seconds, std::size_t width);

class ProgressLine {
 public:
  // `width` is the terminal's, in columns.
  ProgressLine(const Stream& terminal, std::string name, std::uint64_t total, std::size_t width);
  ~ProgressLine() { Erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `bytes` more were read; 0 is the end of the map, after which the line is
  // gone for good. Draws whenever the line is not on the screen (at the start,
  // after Erase), else at most every kInterval.
  void Advance(std::size_t bytes);
  // Blanks the line and puts the cursor back at its start, so that other
  // text can be printed there.
  void Erase();

  static constexpr std::chrono::milliseconds kInterval{200};

 private:
  using Clock = std::chrono::steady_clock;

  Stream terminal_;
  std::string name_;
  std::uint64_t total_;
  std::size_t width_;
  std::uint64_t done_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point next_draw_ = start_;
  std::size_t shown_ = 0;  // columns on the screen now
  bool finished_ = false;
};

// Tells a ProgressLine what the pass reads.
class ProgressFileSystem : public fs::ForwardingFileSystem {
 public:
  ProgressFileSystem(fs::FileSystem& inner, ProgressLine& line)
      : ForwardingFileSystem(inner), line_(line) {}
  std::size_t ReadSome(fs::Handle file, char* buffer, std::size_t size) override {
    const std::size_t got = inner().ReadSome(file, buffer, size);
    line_.Advance(got);
    return got;
  }

 private:
  ProgressLine& line_;
};

// A path as the engine takes it (UTF-8 on Windows) as the standard library's.
std::filesystem::path NativePath(const std::string& path);

// The size of the file at `path` (UTF-8 on Windows), 0 when it cannot be told.
std::uint64_t FileSizeOrZero(const std::string& path);

}  // namespace morvane
