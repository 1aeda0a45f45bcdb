// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/file_system.h"

namespace morvane::fs {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    system_ = other.system_;
    handle_ = other.Release();
  }
  return *this;
}

Handle File::Release() noexcept {
  const Handle handle = handle_;
  handle_ = kNoHandle;
  return handle;
}

void File::Close() {
  if (is_open()) system_->Close(Release());
}

void File::CloseQuietly() noexcept {
  try {
    Close();
  } catch (...) {
    // A failure is already on its way, or the file was only looked at.
  }
}

File OpenForReading(FileSystem& system, const std::string& path) {
  return File(system, system.OpenForReading(path));
}

File OpenForWriting(FileSystem& system, const std::string& path, bool& created) {
  return File(system, system.OpenForWriting(path, created));
}

File CreateFileBeside(const std::string& target, const File& target_file,
                      std::string& created_path) {
  FileSystem& system = target_file.system();
  return File(system, system.CreateFileBeside(target, target_file.handle(), created_path));
}

std::size_t ReadSome(File& file, char* buffer, std::size_t size) {
  return file.system().ReadSome(file.handle(), buffer, size);
}

void WriteAll(File& file, const char* data, std::size_t size) {
  file.system().WriteAll(file.handle(), data, size);
}

}  // namespace morvane::fs
