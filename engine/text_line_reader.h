// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a map file into lines. Blank bytes (0x20 and below) before a line
// are skipped, LF and CR LF end a line, a lone CR is dropped, and a Ctrl-Z
// (0x1A) ends the input wherever it stands.
//
// The bytes read are classified a few KiB at a time into bit masks of line
// ends and of "=" and "[" (block_masks.h); lines are then cut from the set
// bits, so the usual line costs a few instructions and no call.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "always_inline.h"
#include "block_masks.h"
#include "line_hits.h"
#include "morvane/file_system.h"

namespace morvane {

class TextLineReader {
 public:
  // Bytes asked of the file at a time. The buffer grows past this only to
  // hold a longer line.
  static constexpr std::size_t kBufferSize = 1 << 20;

  struct Line {
    std::string_view text;  // without its line end
    // The text stands in the buffer followed by CR LF, as a writer puts it:
    // the two can be copied as one piece.
    bool crlf = false;
    // Bit i is set when an "=" or "[" stands at offset i of the text.
    std::uint64_t notes = 0;
    // Some stand at offset 64 or later, or their places are not known (the
    // line's bytes moved): the text must be scanned again for them.
    bool more_notes = false;
  };

  TextLineReader() : TextLineReader(kBufferSize) {}
  explicit TextLineReader(std::size_t buffer_size);

  // Opens a file of the host, or of `system`. Also picks the vector level
  // (vector_level.h) this reader works with.
  void Open(const std::string& path) { Open(fs::HostFileSystem(), path); }
  void Open(fs::FileSystem& system, const std::string& path);

  // Skips blank bytes; true at the end of the file or at a Ctrl-Z.
  bool AtEnd() {
    // The usual case, inline: the next line begins right here.
    if (begin_<end_&& static_cast<unsigned char>(Data()[begin_])> 0x20) return false;
    return AtEndAfterBlanks();
  }

  // The next line without its line end. The text stays valid until the next
  // call on the reader.
  std::string_view ReadLine() {
    LineHits ignored;
    return ReadLine(ignored);
  }

  // The same, and where "=" and "[" stand in the line, found by the same scan.
  std::string_view ReadLine(LineHits& hits);

  // Hands the lines among the bytes read so far, as AtEnd and ReadLine would
  // give them, to handle(line) in turn, until it returns false (then true) or
  // the bytes hold no further whole line (then false: Refill). Inline, so
  // that the usual line costs a few instructions and no call.
  template <typename Handle>
  bool CutLines(Handle&& handle);

  // Reads on. The text of every line handed out becomes invalid. False at the
  // end of the input: the file's end or a Ctrl-Z, every line handed out.
  bool Refill();

  void Close();

 private:
  struct Free {
    void operator()(char* p) const noexcept { std::free(p); }
  };

  static constexpr char kCtrlZ = 0x1A;

  // Masks of this many blocks are kept at a time: their text stays in the
  // processor's first-level cache while the lines in it are cut.
  static constexpr std::size_t kWindowBlocks = 64;

  char* Data() const { return buffer_.get(); }
  bool AtEndAfterBlanks();
  bool Fill();
  bool SkipBlanks();
  bool Classify(std::size_t block, std::size_t from);
  bool CutSlowly(Line& line);
  bool EndLine(Line& line, std::size_t stop);
  bool CutLong(Line& line, std::size_t start);
  bool CutOdd(Line& line, std::size_t from);
  std::size_t LineEnd(std::size_t from) const;

  // The bits of `masks` from `bit` on, at least 57 of them: read as bytes,
  // so one load serves wherever the bit stands.
  static std::uint64_t BitsFrom(const std::uint64_t* masks, std::size_t bit) {
    std::uint64_t bits;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&bits, reinterpret_cast<const char*>(masks) + bit / 8, sizeof bits);
      return bits >> (bit % 8);
    }
    bits = masks[bit / kBlockSize] >> (bit % kBlockSize);
    return bits | (masks[bit / kBlockSize + 1] << 1) << (kBlockSize - 1 - bit % kBlockSize);
  }

  fs::File file_;
  std::size_t chunk_;
  std::size_t capacity_;
  // Grown with realloc, which can remap instead of copying a long line. One
  // byte more, 0 after the bytes read: a CR there has no LF after it.
  std::unique_ptr<char, Free> buffer_;
  std::size_t begin_ = 0;  // next unread byte: a line's first byte once found
  std::size_t end_ = 0;    // end of the bytes read so far
  bool eof_ = false;
  bool stopped_ = false;  // a Ctrl-Z was met
  // The line at begin_ ran past the bytes read: its end is looked for from
  // here on after a Refill. 0 when no line is pending.
  std::size_t resume_ = 0;

  // The masks of blocks [window_, window_ + window_blocks_) of the buffer.
  BlockClassifier classify_;
  std::size_t window_ = 0;
  std::size_t window_blocks_ = 0;
  // One more, for the block after the window (Classify).
  std::uint64_t stops_[kWindowBlocks + 1] = {};
  std::uint64_t notes_[kWindowBlocks + 1] = {};
};

template <typename Handle>
MORVANE_INLINE bool TextLineReader::CutLines(Handle&& handle) {
  const char* const data = Data();
  std::size_t at = begin_;
  bool pending = resume_ != 0;  // a line from before the Refill goes first
  bool long_line = false;       // 57 bytes or more from `at`, in the window
  for (;;) {
    // In locals, which the handler's stores cannot touch; they change only
    // on the slow way.
    const std::size_t window_begin = window_ * kBlockSize;
    const std::size_t window_size = window_blocks_ * kBlockSize;
    for (;;) {
      // The usual line: it starts right here, in the window (the 0 after the
      // bytes read is blank), is shorter than 57 bytes and ends with LF or
      // CR LF. Its masks, shifted so that bit i stands for its byte i, come
      // from one load each.
      const std::size_t bit = at - window_begin;
      const bool in_window = !pending && bit < window_size;  // and no line from before a Refill
      // An empty line, as after every "[END]": blanks, skipped here too.
      if (in_window && data[at] == '\r' && data[at + 1] == '\n') {
        at += 2;
        continue;
      }
      const bool starts = in_window && (data[at] & 0xFF) > 0x20;
      const std::uint64_t stops = starts ? BitsFrom(stops_, bit) : 0;
      const std::size_t stop = at + static_cast<unsigned>(std::countr_zero(stops));
      bool crlf;
      if (stops != 0 && data[stop] == '\r' && data[stop + 1] == '\n') {
        crlf = true;
      } else if (stops != 0 && data[stop] == '\n') {
        crlf = false;
      } else {
        long_line = starts && stops == 0;
        break;
      }
      const Line line{std::string_view(data + at, stop - at), crlf,
                      BitsFrom(notes_, bit) & ((std::uint64_t{1} << (stop - at)) - 1), false};
      at = stop + 1 + crlf;
      if (!handle(line)) {
        begin_ = at;
        return true;
      }
    }
    begin_ = at;
    Line line;
    if (long_line ? !CutLong(line, at) : !CutSlowly(line)) return false;
    at = begin_;
    pending = false;
    if (!handle(static_cast<const Line&>(line))) return true;
  }
}

}  // namespace morvane
