// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_line_reader.h"

#include <cstring>
#include <new>

#include "byte_scan.h"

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

char* Allocate(char* old, std::size_t size) {
  auto* p = static_cast<char*>(std::realloc(old, size));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

TextLineReader::TextLineReader(std::size_t buffer_size)
    : chunk_(buffer_size), capacity_(buffer_size), buffer_(Allocate(nullptr, buffer_size)) {}

void TextLineReader::Open(fs::FileSystem& system, const std::string& path) {
  file_ = fs::OpenForReading(system, path);
  begin_ = end_ = 0;
  eof_ = stopped_ = false;
}

// Keeps the unread bytes, moved to the front, and reads more after them.
// Grows the buffer when it is full of one unfinished line. Reads at most a
// chunk at a time, so a long line costs memory for its own bytes only.
bool TextLineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    buffer_.reset(Allocate(buffer_.release(), capacity_ * 2));
    capacity_ *= 2;
  }
  const std::size_t want = std::min(capacity_ - end_, chunk_);
  const std::size_t got = fs::ReadSome(file_, buffer_.get() + end_, want);
  if (got == 0) eof_ = true;
  end_ += got;
  return got > 0;
}

bool TextLineReader::SkipBlanks() {
  for (;;) {
    if (stopped_) return true;
    const char* const data = buffer_.get();
    while (begin_ < end_) {
      const auto byte = static_cast<unsigned char>(data[begin_]);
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

// One scan finds the line end and the "=" and "[" bytes on the way. It looks
// for every byte up to Ctrl-Z at once, LF and CR among them: other control
// bytes are rare inside lines and are passed over. A CR LF pair is the usual
// end; a CR before anything else is only noted, and dropped at the end.
std::string_view TextLineReader::ReadLine(LineHits& hits) {
  char* const data = buffer_.get();
  char* const first = data + begin_;
  const char* const end = data + end_;
  hits.known = true;
  hits.count = 0;
  const char* const hit = FindFirstNoting<AtMost<kCtrlZ>, AnyOf<'=', '['>>(
      first, end, [&](const char* q) { hits.Add(static_cast<std::size_t>(q - first)); });
  // The usual end, a CR LF pair read whole, or a LF.
  std::size_t end_length = 0;
  if (hit + 1 < end && hit[0] == '\r' && hit[1] == '\n') {
    end_length = 2;
  } else if (hit != end && hit[0] == '\n') {
    end_length = 1;
  } else {
    // The line may move or lose bytes on the way: its places are not kept.
    hits.known = false;
    return ReadLineFrom(static_cast<std::size_t>(hit - data));
  }
  begin_ = static_cast<std::size_t>(hit - data) + end_length;
  return std::string_view(first, static_cast<std::size_t>(hit - first));
}

// Every other case, from the first byte up to Ctrl-Z at `at`: more bytes to
// read, a lone CR, another control byte, a Ctrl-Z.
std::string_view TextLineReader::ReadLineFrom(std::size_t at) {
  std::size_t stop = 0;  // where the line's text ends
  std::size_t next = 0;  // where the next line is looked for
  bool lone_cr = false;
  for (;;) {
    const char* const data = buffer_.get();
    const char* const hit = data + at;
    if (at == end_ || (*hit == '\r' && at + 1 == end_)) {
      // The line, or its CR LF pair, goes on past the bytes read so far.
      // Fill may move the bytes, so note first whether a CR stands here.
      const bool at_cr = at != end_;
      const std::size_t searched = at - begin_;
      if (!Fill()) {
        lone_cr = lone_cr || at_cr;
        stop = next = end_;
        break;
      }
      at = Next(begin_ + searched);  // Fill moved the line to the front
      continue;
    }
    if (*hit == '\n' || *hit == kCtrlZ) {
      stop = at;
      next = *hit == '\n' ? at + 1 : at;  // the Ctrl-Z stays unread
      break;
    }
    if (*hit == '\r') {
      if (data[at + 1] == '\n') {
        stop = at;
        next = at + 2;
        break;
      }
      lone_cr = true;
    }
    at = Next(at + 1);
  }
  return Take(stop, next, lone_cr);
}

// Where the next byte up to Ctrl-Z stands from `from` on, or end_.
std::size_t TextLineReader::Next(std::size_t from) const {
  const char* const data = buffer_.get();
  return static_cast<std::size_t>(FindFirst<AtMost<kCtrlZ>>(data + from, data + end_) - data);
}

// The line from begin_ to `stop`; the next one is looked for from `next`.
std::string_view TextLineReader::Take(std::size_t stop, std::size_t next, bool lone_cr) {
  char* const first = buffer_.get() + begin_;
  char* last = buffer_.get() + stop;
  begin_ = next;
  if (lone_cr) last = DropLoneCarriageReturns(first, last);
  return std::string_view(first, static_cast<std::size_t>(last - first));
}

void TextLineReader::Close() { file_.Close(); }

}  // namespace morvane
