// SPDX-License-Identifier: GPL-3.0-or-later
// Writes lines ending in CR LF. The content goes to a new file beside the
// target and replaces the target only at Close, so a run that fails leaves an
// existing file exactly as it was and never a half-written one.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "file_system.h"

namespace morvane {

class TextLineWriter {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  TextLineWriter() : TextLineWriter(kBufferSize) {}
  explicit TextLineWriter(std::size_t buffer_size);
  TextLineWriter(const TextLineWriter&) = delete;
  TextLineWriter& operator=(const TextLineWriter&) = delete;
  // Without a successful Close, removes what this writer created.
  ~TextLineWriter();

  // Opens the target without emptying it (creating it when missing), then
  // the file that will replace it; on the host, or in `system`.
  void Open(const std::string& path) { Open(fs::HostFileSystem(), path); }
  void Open(fs::FileSystem& system, const std::string& path);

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
    WriteLineFlushing(text);
  }

  // Writes out the buffer and puts the new content in place of the target.
  void Close();

 private:
  void WriteLineFlushing(std::string_view text);
  void Flush();
  void Discard() noexcept;

  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only bytes written to it count
  std::size_t used_ = 0;
  fs::FileSystem* system_ = nullptr;
  std::string path_;
  std::string temp_path_;
  fs::File target_;
  fs::File temp_;
  bool created_target_ = false;
};

}  // namespace morvane
