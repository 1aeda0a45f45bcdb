// Splits a map file into lines. Blank bytes (0x20 and below) before a line
// are skipped, LF and CR LF end a line, a lone CR is dropped, and a Ctrl-Z
// (0x1A) ends the input wherever it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"

namespace morvane {

class TextLineReader {
 public:
  // The buffer grows past this only to hold a longer line.
  static constexpr std::size_t kBufferSize = 1 << 20;

  TextLineReader() = default;
  explicit TextLineReader(std::size_t buffer_size) : buffer_(buffer_size) {}

  void Open(const std::string& path);

  // Skips blank bytes; true at the end of the file or at a Ctrl-Z.
  bool AtEnd();

  // The next line without its line end. The text stays valid until the next
  // call on the reader.
  std::string_view ReadLine();

  void Close();

 private:
  bool Fill();
  std::size_t FindLineEnd(std::size_t from);

  fs::File file_;
  std::vector<char> buffer_ = std::vector<char>(kBufferSize);
  std::size_t begin_ = 0;  // next unread byte
  std::size_t end_ = 0;    // end of the bytes read so far
  bool eof_ = false;
  bool stopped_ = false;   // a Ctrl-Z was met
};

}  // namespace morvane
