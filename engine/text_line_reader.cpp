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

// A buffer for `size` bytes and the 0 after them.
char* Allocate(char* old, std::size_t size) {
  auto* p = static_cast<char*>(std::realloc(old, size + 1));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

TextLineReader::TextLineReader(std::size_t buffer_size)
    : chunk_(buffer_size),
      capacity_(buffer_size),
      buffer_(Allocate(nullptr, buffer_size)),
      classify_(ClassifierFor(ActiveVectorLevel())) {}

void TextLineReader::Open(fs::FileSystem& system, const std::string& path) {
  file_ = fs::OpenForReading(system, path);
  begin_ = end_ = resume_ = 0;
  window_ = window_blocks_ = 0;
  eof_ = stopped_ = false;
  classify_ = ClassifierFor(ActiveVectorLevel());
}

bool TextLineReader::AtEndAfterBlanks() {
  for (;;) {
    if (SkipBlanks()) return false;
    if (stopped_ || !Refill()) return true;
  }
}

std::string_view TextLineReader::ReadLine(LineHits& hits) {
  Line line;
  auto take = [&line](const Line& cut) {
    line = cut;
    return false;
  };
  while (!CutLines(take)) {
    if (!Refill()) return {};
  }
  hits.Clear();
  if (line.more_notes) {
    hits.known = false;
  } else {
    hits.AddBits(0, line.notes);
  }
  return line.text;
}

bool TextLineReader::Refill() {
  if (stopped_) return false;
  const std::size_t moved = begin_;
  const bool more = Fill();
  if (resume_ != 0) resume_ -= moved;
  window_ = window_blocks_ = 0;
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
    buffer_.reset(Allocate(buffer_.release(), capacity_ * 2));
    capacity_ *= 2;
  }
  const std::size_t want = std::min(capacity_ - end_, chunk_);
  const std::size_t got = fs::ReadSome(file_, Data() + end_, want);
  if (got == 0) eof_ = true;
  end_ += got;
  Data()[end_] = 0;
  return got > 0;
}

// Moves begin_ past blank bytes. True at a line's first byte; false when the
// bytes read run out, or at a Ctrl-Z, which stays unread.
bool TextLineReader::SkipBlanks() {
  const char* const data = Data();
  for (; begin_ < end_; ++begin_) {
    const auto byte = static_cast<unsigned char>(data[begin_]);
    if (byte > 0x20) return true;
    if (byte == kCtrlZ) {
      stopped_ = true;
      return false;
    }
  }
  return false;
}

// Classifies the blocks from `block` on, as many as the window holds and the
// bytes read fill; false when there are no bytes there. The bytes before
// `from` may be left unclassified: until the next Refill, no caller looks
// back before the place it asked from.
bool TextLineReader::Classify(std::size_t block, std::size_t from) {
  const std::size_t first = block * kBlockSize;
  if (first >= end_) return false;
  const std::size_t whole = std::min((end_ - first) / kBlockSize, kWindowBlocks);
  if (whole > 0) {
    classify_(Data() + first, whole, {stops_, notes_});
  } else {
    // Small reads end here every time: only their new bytes are classified.
    const std::size_t skip = from > first ? from - first : 0;
    ClassifyPart(Data() + first, skip, end_ - first, {stops_, notes_});
  }
  window_ = block;
  window_blocks_ = std::max<std::size_t>(whole, 1);
  // The block after the window: no byte there for BitsFrom, which reads its
  // first 56 bits at most, but a stop in its last bit ends CutLong's search.
  stops_[window_blocks_] = std::uint64_t{1} << (kBlockSize - 1);
  notes_[window_blocks_] = 0;
  return true;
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

// Every line CutLines does not cut itself, at begin_, which is past any
// blank byte or before it.
bool TextLineReader::CutSlowly(Line& line) {
  if (resume_ != 0) return CutOdd(line, resume_);
  if (!SkipBlanks()) return false;
  const std::size_t start = begin_;
  if (start / kBlockSize - window_ >= window_blocks_ && !Classify(start / kBlockSize, start)) {
    return CutOdd(line, end_);
  }
  const std::size_t bit = start - window_ * kBlockSize;
  const std::uint64_t stops = BitsFrom(stops_, bit);
  if (stops == 0) return CutLong(line, start);
  const auto length = static_cast<unsigned>(std::countr_zero(stops));
  line.notes = BitsFrom(notes_, bit) & ((std::uint64_t{1} << length) - 1);
  line.more_notes = false;
  return EndLine(line, start + length);
}

// The line from begin_ to the stop byte at `stop`.
bool TextLineReader::EndLine(Line& line, std::size_t stop) {
  const char* const data = Data();
  std::size_t next;
  if (data[stop] == '\r' && data[stop + 1] == '\n') {  // the byte after end_ is 0
    line.crlf = true;
    next = stop + 2;
  } else if (data[stop] == '\n') {
    line.crlf = false;
    next = stop + 1;
  } else {
    return CutOdd(line, stop);
  }
  line.text = std::string_view(data + begin_, stop - begin_);
  begin_ = next;
  return true;
}

// A line of 57 bytes or more, or one that reaches past the window.
bool TextLineReader::CutLong(Line& line, std::size_t start) {
  const std::size_t first = start / kBlockSize;
  const unsigned shift = start % kBlockSize;
  std::uint64_t notes = 0;  // at offsets below 64
  std::uint64_t later = 0;  // at offset 64 and later
  for (std::size_t block = first;; ++block) {
    if (block - window_ >= window_blocks_ && !Classify(block, start)) return CutOdd(line, end_);
    std::size_t k = block - window_;
    if (block > first + 1) {
      // Most blocks of a long line are coordinates alone. The block after
      // the window has a stop: the search ends there at the latest.
      while (stops_[k] == 0) later |= notes_[k++];
      block = window_ + k;
      if (k == window_blocks_) {
        --block;  // the next window is read from this block on
        continue;
      }
    }
    const std::uint64_t from = block == first ? ~std::uint64_t{0} << shift : ~std::uint64_t{0};
    const std::uint64_t stops = stops_[k] & from;
    std::uint64_t block_notes = notes_[k] & from;
    if (stops != 0) block_notes &= (stops & (0 - stops)) - 1;
    // Bit i of the block stands at offset 64 * (block - first) + i - shift.
    if (block == first) {
      notes |= block_notes >> shift;
    } else if (block == first + 1) {
      notes |= shift == 0 ? 0 : block_notes << (kBlockSize - shift);
      later |= block_notes >> shift;
    } else {
      later |= block_notes;
    }
    if (stops != 0) {
      line.notes = notes;
      line.more_notes = later != 0;
      return EndLine(line, block * kBlockSize + static_cast<unsigned>(std::countr_zero(stops)));
    }
  }
}

// Every other line, whose end is looked for from `from` on: one with a lone
// CR or another control byte inside, one ended by a Ctrl-Z or the file's end,
// or one that runs past the bytes read (then false, until a Refill).
bool TextLineReader::CutOdd(Line& line, std::size_t from) {
  char* const data = Data();
  const std::size_t stop = LineEnd(from);
  if (stop == end_ && !eof_) {
    resume_ = end_;
    return false;
  }
  resume_ = 0;
  char* const first = data + begin_;
  char* const last = DropCarriageReturns(first, data + stop);
  line.text = std::string_view(first, static_cast<std::size_t>(last - first));
  line.crlf = false;
  line.notes = 0;
  line.more_notes = true;  // bytes may have moved or gone
  // The Ctrl-Z stays unread: it ends the input.
  begin_ = stop < end_ && data[stop] == '\n' ? stop + 1 : stop;
  return true;
}

void TextLineReader::Close() { file_.Close(); }

}  // namespace morvane
