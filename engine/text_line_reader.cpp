#include "text_line_reader.h"

#include <algorithm>
#include <cstring>

namespace morvane {
namespace {

constexpr char kCtrlZ = 0x1A;

// Removes every CR that is not part of a CR LF pair; the line end itself is
// not in [first, last). Returns the new end.
char* DropLoneCarriageReturns(char* first, char* last) {
  char* out = static_cast<char*>(std::memchr(first, '\r', last - first));
  if (out == nullptr) return last;
  for (char* in = out; in != last; ++in) {
    if (*in != '\r') *out++ = *in;
  }
  return out;
}

}  // namespace

void TextLineReader::Open(const std::string& path) {
  file_ = fs::OpenForReading(path);
  begin_ = end_ = 0;
  eof_ = stopped_ = false;
}

// Keeps the unread bytes, moved to the front, and reads more after them.
// Grows the buffer when it is full of one unfinished line.
bool TextLineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const std::size_t got = fs::ReadSome(file_, buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) eof_ = true;
  end_ += got;
  return got > 0;
}

bool TextLineReader::AtEnd() {
  for (;;) {
    if (stopped_) return true;
    while (begin_ < end_) {
      const auto byte = static_cast<unsigned char>(buffer_[begin_]);
      if (byte == kCtrlZ) {
        stopped_ = true;
        return true;
      }
      if (byte > 0x20) return false;
      ++begin_;
    }
    begin_ = end_ = 0;
    if (!Fill()) return true;
  }
}

// Index of the LF or Ctrl-Z that ends the line starting at begin_, reading
// more as needed; end_ when the file ends first. `from` is where to search.
std::size_t TextLineReader::FindLineEnd(std::size_t from) {
  for (;;) {
    const char* start = buffer_.data() + from;
    const std::size_t length = end_ - from;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', length));
    const char* stop = lf != nullptr ? lf : start + length;
    const char* ctrl_z = static_cast<const char*>(std::memchr(start, kCtrlZ, stop - start));
    if (ctrl_z != nullptr) return ctrl_z - buffer_.data();
    if (lf != nullptr) return lf - buffer_.data();
    const std::size_t searched = end_ - begin_;
    if (!Fill()) return end_;
    from = searched;  // Fill moved the line to the front
  }
}

std::string_view TextLineReader::ReadLine() {
  const std::size_t stop = FindLineEnd(begin_);
  char* first = buffer_.data() + begin_;
  char* last = buffer_.data() + stop;
  if (stop == end_ || buffer_[stop] == kCtrlZ) {
    // The line ends at the end of the file or at a Ctrl-Z, which stays unread.
    begin_ = stop;
  } else {
    begin_ = stop + 1;  // past the LF
    if (last != first && last[-1] == '\r') --last;
  }
  last = DropLoneCarriageReturns(first, last);
  return std::string_view(first, static_cast<std::size_t>(last - first));
}

void TextLineReader::Close() { file_.Close(); }

}  // namespace morvane
