#include "text_line_writer.h"

#include <cstring>

namespace morvane {
namespace {
constexpr char kLineEnd[] = {'\r', '\n'};
}

TextLineWriter::~TextLineWriter() { Discard(); }

void TextLineWriter::Open(const std::string& path) {
  Discard();
  path_ = path;
  target_ = fs::OpenForWriting(path, created_target_);
  try {
    temp_ = fs::CreateFileBeside(path, target_, temp_path_);
  } catch (...) {
    Discard();
    throw;
  }
  buffer_.clear();
  buffer_.reserve(capacity_);
}

void TextLineWriter::WriteLine(std::string_view text) {
  if (buffer_.size() + text.size() + sizeof kLineEnd > capacity_) {
    Flush();
    // A line longer than the buffer goes out directly, uncopied.
    if (text.size() + sizeof kLineEnd > capacity_) {
      fs::WriteAll(temp_, text.data(), text.size());
      fs::WriteAll(temp_, kLineEnd, sizeof kLineEnd);
      return;
    }
  }
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  buffer_.insert(buffer_.end(), std::begin(kLineEnd), std::end(kLineEnd));
}

void TextLineWriter::Flush() {
  if (buffer_.empty()) return;
  fs::WriteAll(temp_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

void TextLineWriter::Close() {
  Flush();
  temp_.Close();
  target_.Close();
  fs::ReplaceFile(temp_path_, path_);
  temp_path_.clear();
  created_target_ = false;
  path_.clear();
}

void TextLineWriter::Discard() noexcept {
  temp_ = fs::File();
  target_ = fs::File();
  if (!temp_path_.empty()) fs::RemoveQuietly(temp_path_);
  if (created_target_) fs::RemoveQuietly(path_);
  temp_path_.clear();
  created_target_ = false;
  path_.clear();
}

}  // namespace morvane
