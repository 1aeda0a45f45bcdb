// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress.h"

#include <algorithm>

namespace morvane {
namespace {

// Columns a UTF-8 text takes: one per character.
std::size_t Columns(std::string_view text) {
  // A byte of the form 10xxxxxx continues a character, so counting only the other bytes counts one
  // per character: "é" is C3 A9, and only C3 counts.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The end of `text` that fits in `columns`, led by "...".
std::string Tail(std::string_view text, std::size_t columns) {
  if (Columns(text) <= columns) return std::string(text);
  // With three columns or fewer there is no room for "..." and any text, so dots alone fill them:
  // 2 columns give "..".
  if (columns <= 3) return std::string(columns, '.');
  std::size_t start = text.size();
  // The walk goes back from the end until columns - 3 characters are kept, and it stops on a lead
  // byte, so no character is split: "abcdef" in 5 columns keeps 2 and gives "...ef".
  for (std::size_t kept = 0; start > 0 && kept < columns - 3;) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) ++kept;
  }
  return "..." + std::string(text.substr(start));
}

std::string Duration(std::uint64_t seconds) {
  char text[32];
  const auto hours = seconds / 3600;
  // 3725 seconds give 1 hour, 2 minutes and 5 seconds, shown as "1:02:05"; under an hour, the form
  // is "m:ss".
  const auto minutes = seconds / 60 % 60;
  const auto rest = seconds % 60;
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(hours),
                  static_cast<unsigned>(minutes), static_cast<unsigned>(rest));
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(minutes),
                  static_cast<unsigned>(rest));
  }
  return text;
}

}  // namespace

std::string FormatProgress(std::string_view name, std::uint64_t done, std::uint64_t total,
                           double seconds, std::size_t width) {
  // A total of 0 counts as all read and is never divided by; the minimum keeps the share at 100
  // when done passes total.
  const std::uint64_t percent = total == 0 ? 100 : std::min<std::uint64_t>(done * 100 / total, 100);
  std::string status = ": " + std::to_string(percent) + "% read";
  // Too early, a rate would be noise.
  if (seconds >= 0.1 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    char text[64];
    std::snprintf(text, sizeof text, ", %.0f MiB/s", rate / (1 << 20));
    status += text;
    // Time left is the bytes left at the rate so far: 300 MiB left at 100 MiB/s is 3 s, and the +
    // 0.5 below rounds it to "0:03".
    const double left = static_cast<double>(total > done ? total - done : 0) / rate;
    status += ", " + Duration(static_cast<std::uint64_t>(left + 0.5)) + " left";
  }
  // The status is ASCII, so its bytes are its columns; the name gets what is left.
  const std::size_t room = width > status.size() ? width - status.size() : 0;
  std::string line = Tail(name, room) + status;
  // With no room left, Tail returns an empty name, so the status alone is cut to width by bytes.
  if (room == 0) line.resize(std::min(line.size(), width));  // all of it ASCII then
  return line;
}

ProgressLine::ProgressLine(const Stream& terminal, std::size_t width, std::uint64_t threshold)
    // The last column is left free: writing there makes some terminals wrap.
    : terminal_(terminal), width_(width > 1 ? width - 1 : 1), threshold_(threshold) {}

void ProgressLine::Show(const RunWatch::Progress& progress) {
  if (progress.total <= threshold_) return;
  const std::chrono::duration<double> seconds = progress.elapsed;
  const std::string text = FormatProgress(progress.map, progress.done, progress.total,
                                          seconds.count(), width_);
  const std::size_t columns = Columns(text);
  // Spaces cover what the longer line before showed; they work on any terminal.
  const std::string blank(shown_ > columns ? shown_ - columns : 0, ' ');
  // "\r" puts the new text over the old from column 0; 40 columns shown before and 35 now give 5
  // spaces.
  WriteText(terminal_.file, "\r" + text + blank, terminal_.console);
  // The line has no line end, so it is flushed to show at once.
  std::fflush(terminal_.file);
  shown_ = columns;
}

void ProgressLine::Erase() {
  // Nothing is on the screen, so nothing is written, and a second Erase or a small map's run
  // prints nothing.
  if (shown_ == 0) return;
  WriteText(terminal_.file, "\r" + std::string(shown_, ' ') + "\r", terminal_.console);
  std::fflush(terminal_.file);
  shown_ = 0;
}

}  // namespace morvane
