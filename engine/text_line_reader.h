// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a map file into lines. Blank bytes (0x20 and below) before a line
// are skipped, LF and CR LF end a line, a lone CR is dropped, and a Ctrl-Z
// (0x1A) ends the input wherever it stands.
//
// The state: the buffer holds the bytes read so far, [0, end_), and a 0
// after them; begin_ is the first byte not yet handed out. The blocks of
// [window_begin_, window_end_) are classified into bit masks of stop bytes
// (every control byte: line ends, Ctrl-Z and the rest) and of "=" and "["
// (block_masks.h). The usual line is cut inline from those masks (CutLines);
// every other one by CutSlowly. A line that runs past the bytes read waits
// for a Refill, with searched_ of its bytes already known to hold no line
// end, so a long line is searched once. eof_: nothing comes after end_,
// because the file has ended or a Ctrl-Z stood there. A file that begins
// as gzip data does is decompressed on the way into the buffer (gzip_).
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
#include "file.h"
#include "gzip_stream.h"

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
  std::string_view ReadLine();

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

  // A NUL byte stood among the bytes handed out or skipped so far: a text
  // map holds none, a binary file or a UTF-16 text most often does.
  bool saw_nul() const { return saw_nul_; }

 private:
  struct Free {
    void operator()(char* p) const noexcept { std::free(p); }
  };

  static constexpr char kCtrlZ = 0x1A;

  // Masks of this many blocks are kept at a time: their text stays in the
  // processor's first-level cache while the lines in it are cut.
  static constexpr std::size_t kWindowBlocks = 64;

  // BitsFrom's answer holds the masks' bits from the place asked for on, at
  // least this many of them (one load, shifted by up to 7): a stop within
  // them ends a line that CutLines can cut.
  static constexpr std::size_t kBitsSeen = 64 - 7;

  char* Data() const { return buffer_.get(); }
  bool AtEndAfterBlanks();
  bool Fill();
  std::size_t ReadInput(char* out, std::size_t size);
  std::size_t ReadFirst(char* out, std::size_t size);
  bool SkipBlanks();
  void EndInput(std::size_t at);
  bool Classify(std::size_t at);
  std::size_t FindStop(std::size_t start, Line& line);
  std::size_t LineEnd(std::size_t from) const;
  bool CutSlowly(Line& line);

  // The bits of `masks` from `bit` on, kBitsSeen of them at least, the rest
  // 0 or the masks' own; the word after bit's must exist. A little-endian
  // word's bytes stand in the order of its bits, so one load at the byte
  // that holds `bit` does there; two whole words, as other machines take
  // them, made a transfer some 5 % slower.
  static std::uint64_t BitsFrom(const std::uint64_t* masks, std::size_t bit) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t bits;
      std::memcpy(&bits, reinterpret_cast<const char*>(masks) + bit / 8, sizeof bits);
      return bits >> (bit % 8);
    } else {
      return MaskBitsFrom(masks, bit);
    }
  }

  fs::File file_;
  // Told by the file's first bytes; none for a plain file.
  std::unique_ptr<GzipReader> gzip_;
  bool read_before_ = false;
  std::size_t chunk_;
  std::size_t capacity_;
  // Grown with realloc, which can remap instead of copying a long line.
  std::unique_ptr<char, Free> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool saw_nul_ = false;
  std::size_t searched_ = 0;

  BlockClassifier classify_;
  std::size_t window_begin_ = 0;
  std::size_t window_end_ = 0;
  // One block more, after the window's last (Classify).
  std::uint64_t stops_[kWindowBlocks + 1] = {};
  std::uint64_t notes_[kWindowBlocks + 1] = {};
};

template <typename Handle>
MORVANE_INLINE bool TextLineReader::CutLines(Handle&& handle) {
  const char* const data = Data();
  std::size_t at = begin_;
  for (;;) {
    // In locals, which the handler's stores cannot touch; they change only
    // on the slow way. A line waiting from before a Refill goes that way.
    const std::size_t window_begin = window_begin_;
    const std::size_t window_size = searched_ == 0 ? window_end_ - window_begin : 0;
    for (;;) {
      // The usual line: it starts right here, in the window (the 0 after the
      // bytes read is blank), and its first stop byte, within kBitsSeen, is
      // its LF or CR LF. Its masks, shifted so that bit i stands for its
      // byte i, come from one load each.
      const std::size_t bit = at - window_begin;
      if (bit >= window_size) break;
      // An empty line, as after every "[END]": blanks, skipped here too.
      if (data[at] == '\r' && data[at + 1] == '\n') {
        at += 2;
        continue;
      }
      if (static_cast<unsigned char>(data[at]) <= 0x20) break;
      const std::uint64_t stops = BitsFrom(stops_, bit);
      if (stops == 0) break;
      const std::size_t stop = at + static_cast<unsigned>(std::countr_zero(stops));
      bool crlf;
      if (data[stop] == '\r' && data[stop + 1] == '\n') {
        crlf = true;
      } else if (data[stop] == '\n') {
        crlf = false;
      } else {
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
    if (!CutSlowly(line)) return false;
    at = begin_;
    if (!handle(static_cast<const Line&>(line))) return true;
  }
}

}  // namespace morvane
