// SPDX-License-Identifier: GPL-3.0-or-later
// gzip-compressed maps and outputs, through zlib: a map is read whole,
// however many members it holds, and an output is written as one member.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "file.h"

namespace morvane {

// The two bytes every gzip member begins with.
bool StartsLikeGzip(std::string_view bytes);

// The bytes of a gzip-compressed file, decompressed as they are asked for.
// Damage and a stream cut short are IoFailures naming the file.
class GzipReader {
 public:
  // `start`: the file's first bytes, already read from it.
  GzipReader(fs::File& file, std::string_view start);
  ~GzipReader();
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  // Up to `size` decompressed bytes; 0 at the end of the last member.
  std::size_t ReadSome(char* buffer, std::size_t size);

 private:
  struct State;
  bool TakeInput();

  fs::File& file_;
  std::unique_ptr<State> state_;
};

// Compresses what it is given and hands the compressed bytes on to `put`.
class GzipWriter {
 public:
  using Put = void (*)(void* context, const char* data, std::size_t size);

  GzipWriter(Put put, void* context);
  ~GzipWriter();
  GzipWriter(const GzipWriter&) = delete;
  GzipWriter& operator=(const GzipWriter&) = delete;

  void Write(const char* data, std::size_t size);
  // Ends the member: the rest of the compressed bytes and the trailer.
  void Finish();

 private:
  struct State;
  void Deflate(int flush);

  Put put_;
  void* context_;
  std::unique_ptr<State> state_;
};

}  // namespace morvane
