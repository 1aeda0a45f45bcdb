// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_line_writer.h"

#include <algorithm>
#include <cstring>

#include "morvane/io_failure.h"

namespace morvane {
TextLineWriter::TextLineWriter(std::size_t buffer_size)
    : capacity_(buffer_size), buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)) {}

TextLineWriter::~TextLineWriter() { Discard(); }

namespace {

// Marks a failure to make a file in `path`'s folder: the target where it is
// missing, or the new file beside it.
template <typename Operation>
auto Making(bool in_folder, Operation&& operation) {
  try {
    return operation();
  } catch (IoFailure& failure) {
    if (in_folder) failure.set_making_in_folder();
    throw;
  }
}

}  // namespace

void TextLineWriter::Open(fs::FileSystem& system, const std::string& path, Replacing replacing,
                          Form form) {
  Discard();
  system_ = &system;
  path_ = path;
  backup_ = std::move(replacing.backup);
  const bool missing = system.Examine(path).kind == fs::FileFacts::Kind::kMissing;
  target_ = Making(missing, [&] { return fs::OpenForWriting(system, path, created_target_); });
  try {
    temp_ = Making(true, [&] { return fs::CreateFileBeside(path, target_, temp_path_); });
    if (replacing.unless_same && !created_target_) {
      compared_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    if (form == Form::kGzip) {
      gzip_ = std::make_unique<GzipWriter>(
          [](void* writer, const char* data, std::size_t size) {
            static_cast<TextLineWriter*>(writer)->PutOut(data, size);
          },
          this);
    }
  } catch (...) {
    Discard();
    throw;
  }
  used_ = 0;
}

// Fills the buffer to the brim before writing it, so the file is written in
// whole buffers, page-aligned, which the kernel takes fastest. What is longer
// than the buffer goes out directly, uncopied.
void TextLineWriter::WriteFlushing(std::string_view first, std::string_view second) {
  if (first.size() + second.size() > capacity_) {
    Flush();
    Put(first.data(), first.size());
    Put(second.data(), second.size());
    return;
  }
  for (std::string_view part : {first, second}) {
    while (!part.empty()) {
      if (used_ == capacity_) Flush();
      const std::size_t n = std::min(part.size(), capacity_ - used_);
      std::memcpy(buffer_.get() + used_, part.data(), n);
      used_ += n;
      part.remove_prefix(n);
    }
  }
}

void TextLineWriter::Flush() {
  if (used_ == 0) return;
  Put(buffer_.get(), used_);
  used_ = 0;
}

void TextLineWriter::Put(const char* data, std::size_t size) {
  if (gzip_ != nullptr) return gzip_->Write(data, size);
  PutOut(data, size);
}

void TextLineWriter::PutOut(const char* data, std::size_t size) {
  if (compared_ != nullptr) Compare(data, size);
  fs::WriteAll(temp_, data, size);
}

void TextLineWriter::Compare(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t part = std::min(size, capacity_);
    std::size_t got = 0;
    try {
      while (got < part) {
        const std::size_t more = fs::ReadSome(target_, compared_.get() + got, part - got);
        if (more == 0) break;
        got += more;
      }
    } catch (...) {
      got = 0;  // a target that cannot be read is replaced as any other
    }
    if (got != part || std::memcmp(compared_.get(), data, part) != 0) {
      compared_.reset();
      return;
    }
    data += part;
    size -= part;
  }
}

bool TextLineWriter::TargetEnded() {
  char extra;
  try {
    return fs::ReadSome(target_, &extra, 1) == 0;
  } catch (...) {
    return false;
  }
}

TextLineWriter::Outcome TextLineWriter::Close() {
  Flush();
  if (gzip_ != nullptr) {
    gzip_->Finish();
    gzip_.reset();
  }
  if (compared_ != nullptr && TargetEnded()) {
    // The target holds the new content already: it stays, with its backup.
    compared_.reset();
    temp_.Close();
    target_.Close();
    system_->RemoveQuietly(temp_path_);
    temp_path_.clear();
    path_.clear();
    return Outcome::kUnchanged;
  }
  compared_.reset();
  temp_.Close();
  target_.Close();
  // A placeholder this writer made goes first: on ext4, renaming over an
  // existing file starts writing the new one out to disk at once, which
  // costs a large map a third of its run; renaming to a free name does not.
  if (created_target_) system_->RemoveQuietly(path_);
  Replace();
  const Outcome outcome = created_target_ ? Outcome::kCreated : Outcome::kReplaced;
  temp_path_.clear();
  created_target_ = false;
  path_.clear();
  return outcome;
}

// The earlier target gets a second name first; it stays should the program
// be stopped from then on, so that whatever comes the earlier content is
// under a name. Then the new content takes the target's name, and the
// earlier one the backup's.
void TextLineWriter::Replace() {
  if (created_target_ || backup_.empty()) return fs::Rename(*system_, temp_path_, path_);
  const std::string earlier = fs::LinkBeside(*system_, path_);
  system_->Keep(earlier);
  try {
    fs::Rename(*system_, temp_path_, path_);
  } catch (...) {
    system_->RemoveQuietly(earlier);
    throw;
  }
  try {
    fs::Rename(*system_, earlier, backup_);
  } catch (...) {
    try {
      system_->Rename(earlier, path_);  // the earlier target back in place
    } catch (...) {
      // It stays under its second name, which tells what it is.
    }
    throw;
  }
}

void TextLineWriter::Discard() noexcept {
  compared_.reset();
  gzip_.reset();
  temp_ = fs::File();
  target_ = fs::File();
  if (!temp_path_.empty()) system_->RemoveQuietly(temp_path_);
  if (created_target_) system_->RemoveQuietly(path_);
  temp_path_.clear();
  created_target_ = false;
  path_.clear();
  backup_.clear();
}

}  // namespace morvane
