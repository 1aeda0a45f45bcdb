// Writes lines ending in CR LF. The content goes to a new file beside the
// target and replaces the target only at Close, so a run that fails leaves an
// existing file exactly as it was and never a half-written one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "file_system.h"

namespace morvane {

class TextLineWriter {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  TextLineWriter() = default;
  explicit TextLineWriter(std::size_t buffer_size) : capacity_(buffer_size) {}
  TextLineWriter(const TextLineWriter&) = delete;
  TextLineWriter& operator=(const TextLineWriter&) = delete;
  // Without a successful Close, removes what this writer created.
  ~TextLineWriter();

  // Opens the target without emptying it (creating it when missing), then
  // the file that will replace it.
  void Open(const std::string& path);

  void WriteLine(std::string_view text);

  // Writes out the buffer and puts the new content in place of the target.
  void Close();

 private:
  void Flush();
  void Discard() noexcept;

  std::size_t capacity_ = kBufferSize;
  std::unique_ptr<char[]> buffer_;  // not cleared: only bytes written to it count
  std::size_t used_ = 0;
  std::string path_;
  std::string temp_path_;
  fs::File target_;
  fs::File temp_;
  bool created_target_ = false;
};

}  // namespace morvane
