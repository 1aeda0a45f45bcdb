// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a map file into lines. Blank bytes (0x20 and below) before a line
// are skipped, LF and CR LF end a line, a lone CR is dropped, and a Ctrl-Z
// (0x1A) ends the input wherever it stands.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "file_system.h"
#include "line_hits.h"

namespace morvane {

class TextLineReader {
 public:
  // Bytes asked of the file at a time. The buffer grows past this only to
  // hold a longer line.
  static constexpr std::size_t kBufferSize = 1 << 20;

  TextLineReader() : TextLineReader(kBufferSize) {}
  explicit TextLineReader(std::size_t buffer_size);

  // Opens a file of the host, or of `system`.
  void Open(const std::string& path) { Open(fs::HostFileSystem(), path); }
  void Open(fs::FileSystem& system, const std::string& path);

  // Skips blank bytes; true at the end of the file or at a Ctrl-Z.
  bool AtEnd() {
    // The usual case, inline: the next line begins right here.
    if (begin_ < end_) {
      const auto first = static_cast<unsigned char>(buffer_.get()[begin_]);
      if (first > 0x20) return false;
    }
    return SkipBlanks();
  }

  // The next line without its line end. The text stays valid until the next
  // call on the reader.
  std::string_view ReadLine() {
    LineHits ignored;
    return ReadLine(ignored);
  }

  // The same, and where "=" and "[" stand in the line, found by the same scan.
  std::string_view ReadLine(LineHits& hits);

  void Close();

 private:
  struct Free {
    void operator()(char* p) const noexcept { std::free(p); }
  };

  bool SkipBlanks();
  bool Fill();
  std::string_view ReadLineFrom(std::size_t at);
  std::size_t Next(std::size_t from) const;
  std::string_view Take(std::size_t stop, std::size_t next, bool lone_cr);

  fs::File file_;
  std::size_t chunk_;
  std::size_t capacity_;
  // Grown with realloc, which can remap instead of copying a long line.
  std::unique_ptr<char, Free> buffer_;
  std::size_t begin_ = 0;  // next unread byte
  std::size_t end_ = 0;    // end of the bytes read so far
  bool eof_ = false;
  bool stopped_ = false;  // a Ctrl-Z was met
};

}  // namespace morvane
