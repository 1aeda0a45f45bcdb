// SPDX-License-Identifier: GPL-3.0-or-later
// A line on the terminal that tells how far the pass has read a large map:
// its name, the share read, the rate and the time left. The run's watch
// redraws it in place a few times a second; it is erased before anything
// else is printed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console.h"
#include "morvane/run_watch.h"

namespace morvane {

// Maps larger than this show the line; smaller ones are read too fast for it.
inline constexpr std::uint64_t kProgressThreshold = std::uint64_t{64} << 20;

// The line's text, at most `width` columns: "roads.mp: 42% read, 310 MiB/s,
// 0:03 left". Rate and time left only once `seconds` tell something. A name
// too long to fit loses its beginning.
std::string FormatProgress(std::string_view name, std::uint64_t done, std::uint64_t total,
                           double seconds, std::size_t width);

class ProgressLine : public RunWatch::Host {
 public:
  // How often the line is redrawn, and from when: at once, for a map large
  // enough to show it at all.
  static constexpr RunWatch::Timing kTiming{std::chrono::milliseconds(0),
                                            std::chrono::milliseconds(200)};

  // `width` is the terminal's, in columns; maps of `threshold` bytes or
  // fewer show nothing.
  ProgressLine(const Stream& terminal, std::size_t width, std::uint64_t threshold);
  ~ProgressLine() override { Erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(const RunWatch::Progress& progress) override;
  void Clear() override { Erase(); }
  // Blanks the line and puts the cursor back at its start, so that other
  // text can be printed there.
  void Erase();

 private:
  Stream terminal_;
  std::size_t width_;
  std::uint64_t threshold_;
  std::size_t shown_ = 0;  // columns on the screen now
};

}  // namespace morvane
