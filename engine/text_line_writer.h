// SPDX-License-Identifier: GPL-3.0-or-later
// Writes lines ending in CR LF. The content goes to a new file beside the
// target and replaces the target only at Close, so a run that fails leaves an
// existing file exactly as it was and never a half-written one. A target
// that is replaced may be kept under another name, its backup; one that
// already holds the new content may be left as it is. The content may be
// gzip-compressed on its way to the file.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "file.h"
#include "gzip_stream.h"

namespace morvane {

// What becomes of a target that is there.
struct ReplacedTarget {
  // The name it is kept under when replaced, an earlier file of that name
  // gone; empty: it is not kept.
  std::string backup;
  // A target that holds the new content byte for byte is left as it is,
  // and so is its backup: a re-run over an unchanged map loses nothing.
  bool unless_same = false;
};

class TextLineWriter {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  using Replacing = ReplacedTarget;

  enum class Outcome { kCreated, kReplaced, kUnchanged };

  // What the file holds: the lines as they are, or gzip-compressed.
  enum class Form { kPlain, kGzip };

  TextLineWriter() : TextLineWriter(kBufferSize) {}
  explicit TextLineWriter(std::size_t buffer_size);
  TextLineWriter(const TextLineWriter&) = delete;
  TextLineWriter& operator=(const TextLineWriter&) = delete;
  // Without a successful Close, removes what this writer created.
  ~TextLineWriter();

  // Opens the target without emptying it (creating it when missing), then
  // the file that will replace it; on the host, or in `system`. A failure
  // to make either in the target's folder is marked as such (IoFailure).
  void Open(const std::string& path) { Open(fs::HostFileSystem(), path); }
  void Open(fs::FileSystem& system, const std::string& path, Replacing replacing = {},
            Form form = Form::kPlain);

  void WriteLine(std::string_view text) {
    // The usual case, inline: the line fits in the buffer.
    if (text.size() + 2 <= capacity_ - used_) {
      char* const out = buffer_.get() + used_;
      if (!text.empty()) std::memcpy(out, text.data(), text.size());
      out[text.size()] = '\r';
      out[text.size() + 1] = '\n';
      used_ += text.size() + 2;
      return;
    }
    WriteFlushing(text, kLineEnd);
  }

  // Writes `bytes` as they are: lines that already end in CR LF, in one copy.
  void WriteBytes(std::string_view bytes) {
    if (bytes.size() <= capacity_ - used_) {
      if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    WriteFlushing(bytes, {});
  }

  // Writes out the buffer and puts the new content in place of the target,
  // the target kept as the backup first. Should keeping it fail, nothing is
  // replaced; should the backup not take the earlier backup's place, the
  // target is put back too: a Close that fails leaves both files as they were.
  Outcome Close();

 private:
  static constexpr std::string_view kLineEnd{"\r\n"};

  void WriteFlushing(std::string_view first, std::string_view second);
  void Flush();
  void Put(const char* data, std::size_t size);
  // The bytes that go to the file, after compression.
  void PutOut(const char* data, std::size_t size);
  // Reads on in the target while it has held the same bytes so far: the
  // compressed ones, which the same content always gives.
  void Compare(const char* data, std::size_t size);
  bool TargetEnded();
  void Replace();
  void Discard() noexcept;

  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only bytes written to it count
  std::size_t used_ = 0;
  fs::FileSystem* system_ = nullptr;
  std::string path_;
  std::string backup_;  // empty: none kept
  std::string temp_path_;
  fs::File target_;
  fs::File temp_;
  std::unique_ptr<GzipWriter> gzip_;  // none for a plain file
  bool created_target_ = false;
  // The target read alongside while it matches what is written; none once
  // it differs, or when nobody asked.
  std::unique_ptr<char[]> compared_;
};

}  // namespace morvane
