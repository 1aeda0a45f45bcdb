// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_line_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vector_level.h"

namespace morvane {
namespace {

// Removes every CR from [first, last): a lone CR is dropped, and the CR of a
// CR LF pair is not part of the line. Returns the new end.
char* DropCarriageReturns(char* first, char* last) {
  char* out = static_cast<char*>(std::memchr(first, '\r', last - first));
  if (out == nullptr) return last;
  for (char* in = out; in != last; ++in) {
    if (*in != '\r') *out++ = *in;
  }
  return out;
}

// `old` grown to `size` bytes and the 0 after them. On failure `old` is
// left as it was, still the caller's.
char* Allocate(char* old, std::size_t size) {
  auto* p = static_cast<char*>(std::realloc(old, size + 1));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// Room for the two bytes that tell a gzip file, at least.
TextLineReader::TextLineReader(std::size_t buffer_size)
    : chunk_(std::max<std::size_t>(buffer_size, 2)),
      capacity_(chunk_),
      buffer_(Allocate(nullptr, capacity_)),
      classify_(ClassifierFor(ActiveVectorLevel())) {}

void TextLineReader::Open(fs::FileSystem& system, const std::string& path) {
  gzip_.reset();
  file_ = fs::OpenForReading(system, path);
  read_before_ = false;
  begin_ = end_ = searched_ = 0;
  window_begin_ = window_end_ = 0;
  eof_ = false;
  saw_nul_ = false;
  classify_ = ClassifierFor(ActiveVectorLevel());
}

bool TextLineReader::AtEndAfterBlanks() {
  for (;;) {
    if (SkipBlanks()) return false;
    if (!Refill()) return true;
  }
}

std::string_view TextLineReader::ReadLine() {
  Line line;
  auto take = [&line](const Line& cut) {
    line = cut;
    return false;
  };
  while (!CutLines(take)) {
    if (!Refill()) return {};
  }
  return line.text;
}

bool TextLineReader::Refill() {
  const bool more = Fill();
  window_begin_ = window_end_ = 0;
  // At the file's end, a last line without a line end is still to be cut.
  return more || begin_ < end_;
}

// Keeps the unread bytes, moved to the front, and reads more after them.
// Grows the buffer when it is full of one unfinished line. Reads at most a
// chunk at a time, so a long line costs memory for its own bytes only.
bool TextLineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(Data(), Data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    char* const grown = Allocate(Data(), capacity_ * 2);
    (void)buffer_.release();  // realloc has freed or kept it
    buffer_.reset(grown);
    capacity_ *= 2;
  }
  const std::size_t want = std::min(capacity_ - end_, chunk_);
  const std::size_t got = ReadInput(Data() + end_, want);
  if (got == 0) eof_ = true;
  end_ += got;
  Data()[end_] = 0;
  return got > 0;
}

// The file's bytes, or those a gzip file holds.
std::size_t TextLineReader::ReadInput(char* out, std::size_t size) {
  if (gzip_ != nullptr) return gzip_->ReadSome(out, size);
  if (read_before_) return fs::ReadSome(file_, out, size);
  return ReadFirst(out, size);
}

// The first read, of two bytes at least unless the file is shorter: they
// tell a gzip file, whatever its name.
std::size_t TextLineReader::ReadFirst(char* out, std::size_t size) {
  read_before_ = true;
  std::size_t got = fs::ReadSome(file_, out, size);
  while (got > 0 && got < 2) {
    const std::size_t more = fs::ReadSome(file_, out + got, size - got);
    if (more == 0) break;
    got += more;
  }
  if (!StartsLikeGzip(std::string_view(out, got))) return got;
  gzip_ = std::make_unique<GzipReader>(file_, std::string_view(out, got));
  return gzip_->ReadSome(out, size);
}

// Moves begin_ past blank bytes. True at a line's first byte; false when the
// bytes read run out, or at a Ctrl-Z, which ends the input.
bool TextLineReader::SkipBlanks() {
  const char* const data = Data();
  for (; begin_ < end_; ++begin_) {
    const auto byte = static_cast<unsigned char>(data[begin_]);
    if (byte > 0x20) return true;
    saw_nul_ |= byte == 0;
    if (byte == kCtrlZ) {
      EndInput(begin_);
      return false;
    }
  }
  return false;
}

// Nothing from `at` on is read, ever: a Ctrl-Z stands there.
void TextLineReader::EndInput(std::size_t at) {
  end_ = at;
  Data()[end_] = 0;
  eof_ = true;
}

// Classifies the blocks from the one holding `at` on, as many as the window
// holds and the bytes read fill; false when there are no bytes there. A part
// block is classified from `at` on only: small reads end in one every time,
// and until the next Refill nobody looks back before the place asked for.
bool TextLineReader::Classify(std::size_t at) {
  const std::size_t first = at - at % kBlockSize;
  if (at >= end_) return false;
  const std::size_t whole = std::min((end_ - first) / kBlockSize, kWindowBlocks);
  if (whole > 0) {
    classify_(Data() + first, whole, {stops_, notes_});
  } else {
    ClassifyPart(Data() + first, at - first, end_ - first, {stops_, notes_});
  }
  // The block after the window: no stop in the bits BitsFrom reads there,
  // but one in its last bit, which ends FindStop's search.
  const std::size_t blocks = std::max<std::size_t>(whole, 1);
  stops_[blocks] = std::uint64_t{1} << (kBlockSize - 1);
  notes_[blocks] = 0;
  window_begin_ = first;
  window_end_ = first + blocks * kBlockSize;
  return true;
}

// The first stop byte of the line at `start`, or end_ when the bytes read
// hold none; the places of "=" and "[" before it go into `line`.
MORVANE_INLINE std::size_t TextLineReader::FindStop(std::size_t start, Line& line) {
  line.notes = 0;
  line.more_notes = false;
  for (std::size_t at = start;;) {
    if ((at < window_begin_ || at >= window_end_) && !Classify(at)) return end_;
    std::size_t k = (at - window_begin_) / kBlockSize;
    const std::uint64_t from = ~std::uint64_t{0} << (at % kBlockSize);
    std::uint64_t stops = stops_[k] & from;
    std::uint64_t notes = notes_[k] & from;
    // Most blocks of a long line are coordinates alone. The block after the
    // window has a stop, which ends the search there at the latest.
    while ((stops | notes) == 0) {
      ++k;
      stops = stops_[k];
      notes = notes_[k];
    }
    const std::size_t block = window_begin_ + k * kBlockSize;
    if (block == window_end_) {
      at = block;  // the next window
      continue;
    }
    if (stops != 0) notes &= (stops & (0 - stops)) - 1;
    for (; notes != 0; notes &= notes - 1) {
      const std::size_t offset = block + static_cast<unsigned>(std::countr_zero(notes)) - start;
      if (offset < kBlockSize) {
        line.notes |= std::uint64_t{1} << offset;
      } else {
        line.more_notes = true;
      }
    }
    if (stops != 0) return block + static_cast<unsigned>(std::countr_zero(stops));
    at = block + kBlockSize;
  }
}

// The first LF or Ctrl-Z from `from` on, or end_. With memchr, not the
// masks: the line's end may lie far ahead, or in bytes just read, a few at a
// time, which would each cost a block's classification.
std::size_t TextLineReader::LineEnd(std::size_t from) const {
  const char* const first = Data() + from;
  std::size_t size = end_ - from;
  if (const void* lf = std::memchr(first, '\n', size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(lf) - first);
  }
  if (const void* stop = std::memchr(first, kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(stop) - first);
  }
  return from + size;
}

// Every line CutLines does not cut itself, at begin_: after blanks, long,
// reaching past the window, or odd. False when the bytes read hold no whole
// line any more (then Refill).
bool TextLineReader::CutSlowly(Line& line) {
  char* const data = Data();
  std::size_t from = begin_ + searched_;
  if (searched_ == 0) {
    if (!SkipBlanks()) return false;
    const std::size_t stop = FindStop(begin_, line);
    const bool lf = stop < end_ && data[stop] == '\n';
    line.crlf = stop < end_ && data[stop] == '\r' && data[stop + 1] == '\n';
    if (lf || line.crlf) {
      line.text = std::string_view(data + begin_, stop - begin_);
      begin_ = stop + 1 + line.crlf;
      return true;
    }
    from = stop;
  }
  // An odd line: a lone CR or another control byte inside, ended by a Ctrl-Z
  // or the file's end, or running past the bytes read.
  const std::size_t stop = LineEnd(from);
  if (stop == end_ && !eof_) {
    searched_ = end_ - begin_;
    return false;
  }
  searched_ = 0;
  char* const first = data + begin_;
  // Every NUL inside a line makes it odd, so it is looked for here alone.
  saw_nul_ |= std::memchr(first, 0, stop - begin_) != nullptr;
  char* const last = DropCarriageReturns(first, data + stop);
  line.text = std::string_view(first, static_cast<std::size_t>(last - first));
  line.crlf = false;
  line.notes = 0;
  line.more_notes = true;  // bytes may have moved or gone
  if (stop < end_ && data[stop] == kCtrlZ) {
    EndInput(stop);
  }
  begin_ = stop < end_ && data[stop] == '\n' ? stop + 1 : stop;
  return true;
}

void TextLineReader::Close() {
  gzip_.reset();
  file_.Close();
}

}  // namespace morvane
