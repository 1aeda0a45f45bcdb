// SPDX-License-Identifier: GPL-3.0-or-later
#include "gzip_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "morvane/io_failure.h"

namespace morvane {
namespace {

// Compressed bytes asked of the file, or made, at a time.
constexpr std::size_t kChunk = 1 << 18;
// zlib takes sizes as unsigned int: larger pieces go in parts.
constexpr std::size_t kMaxPiece = std::numeric_limits<unsigned>::max() / 2;
// 16 + the largest window: a gzip wrapper, not a bare zlib stream.
constexpr int kGzipWindow = 16 + MAX_WBITS;

[[noreturn]] void Fail(const fs::File& file, int code, const char* words) {
  IoFailure failure(code, words);
  failure.set_path(file.name());
  throw failure;
}

}  // namespace

bool StartsLikeGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

struct GzipReader::State {
  explicit State(std::size_t size)
      : input_size(size), input(std::make_unique_for_overwrite<char[]>(size)) {}
  z_stream stream{};
  std::size_t input_size;
  std::unique_ptr<char[]> input;
  bool file_ended = false;
  // Between members: the file may end here.
  bool at_member_end = false;
};

// The first bytes were read to tell what the file is: they are the first
// input, all of them.
GzipReader::GzipReader(fs::File& file, std::string_view start)
    : file_(file), state_(std::make_unique<State>(std::max(start.size(), kChunk))) {
  if (inflateInit2(&state_->stream, kGzipWindow) != Z_OK) throw std::bad_alloc();
  std::memcpy(state_->input.get(), start.data(), start.size());
  state_->stream.next_in = reinterpret_cast<Bytef*>(state_->input.get());
  state_->stream.avail_in = static_cast<uInt>(start.size());
}

GzipReader::~GzipReader() { inflateEnd(&state_->stream); }

// More compressed bytes, when the ones before are used up; false at the
// file's end.
bool GzipReader::TakeInput() {
  z_stream& stream = state_->stream;
  if (stream.avail_in > 0) return true;
  if (state_->file_ended) return false;
  const std::size_t got = fs::ReadSome(file_, state_->input.get(), state_->input_size);
  if (got == 0) {
    state_->file_ended = true;
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(state_->input.get());
  stream.avail_in = static_cast<uInt>(got);
  return true;
}

std::size_t GzipReader::ReadSome(char* buffer, std::size_t size) {
  z_stream& stream = state_->stream;
  stream.next_out = reinterpret_cast<Bytef*>(buffer);
  stream.avail_out = static_cast<uInt>(std::min(size, kMaxPiece));
  const uInt wanted = stream.avail_out;
  while (stream.avail_out == wanted) {
    if (!TakeInput()) {
      if (state_->at_member_end) return 0;
      Fail(file_, kHandleEof, "The gzip data is cut short");
    }
    if (state_->at_member_end) {
      // Another member follows: its text goes on where the last one's ended.
      inflateReset(&stream);
      state_->at_member_end = false;
    }
    switch (inflate(&stream, Z_NO_FLUSH)) {
      case Z_OK:
      case Z_BUF_ERROR:  // the input ran out; more is read above
        break;
      case Z_STREAM_END:
        state_->at_member_end = true;
        break;
      case Z_MEM_ERROR:
        throw std::bad_alloc();
      default:
        Fail(file_, kInvalidData, "The gzip data is damaged");
    }
  }
  return wanted - stream.avail_out;
}

struct GzipWriter::State {
  z_stream stream{};
  gz_header header{};
  std::unique_ptr<char[]> output = std::make_unique_for_overwrite<char[]>(kChunk);
};

// Level 1, the fastest: a map compresses nearly as well with it, and the
// output is rewritten on every run.
GzipWriter::GzipWriter(Put put, void* context)
    : put_(put), context_(context), state_(std::make_unique<State>()) {
  if (deflateInit2(&state_->stream, 1, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  // No time and an unknown system in the header: the same map gives the same
  // bytes on every run and every platform, so an unchanged output is told.
  state_->header.os = 255;
  deflateSetHeader(&state_->stream, &state_->header);
}

GzipWriter::~GzipWriter() { deflateEnd(&state_->stream); }

void GzipWriter::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = std::min(size, kMaxPiece);
    state_->stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    state_->stream.avail_in = static_cast<uInt>(piece);
    Deflate(Z_NO_FLUSH);
    data += piece;
    size -= piece;
  }
}

void GzipWriter::Finish() { Deflate(Z_FINISH); }

// Runs deflate until it has taken all its input (or, finishing, ended the
// member), handing on each full output buffer.
void GzipWriter::Deflate(int flush) {
  z_stream& stream = state_->stream;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(state_->output.get());
    stream.avail_out = static_cast<uInt>(kChunk);
    const int result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) throw std::logic_error("deflate: a broken stream state");
    const std::size_t made = kChunk - stream.avail_out;
    if (made > 0) put_(context_, state_->output.get(), made);
    if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_out > 0) return;
  }
}

}  // namespace morvane
