// SPDX-License-Identifier: GPL-3.0-or-later
#include "file.h"

#include "morvane/io_failure.h"

namespace morvane::fs {

File& File::operator=(File&& other) noexcept {
  // Without this check, a self-move would close the handle it is about to keep.
  if (this != &other) {
    // The held handle closes without a report, as the operator is noexcept.
    CloseQuietly();
    system_ = other.system_;
    handle_ = other.Release();
    name_ = std::move(other.name_);
  }
  return *this;
}

// Leaves kNoHandle behind, so a later Close or the destructor does nothing with the handle the
// caller now owns.
Handle File::Release() noexcept {
  const Handle handle = handle_;
  handle_ = kNoHandle;
  return handle;
}

void File::Close() {
  // Release comes before the host call, so even when closing throws, the File no longer holds the
  // handle and never closes it twice.
  if (is_open()) NamingFailures(name_, [&] { system_->Close(Release()); });
}

void File::CloseQuietly() noexcept {
  try {
    Close();
  } catch (...) {
    // A failure is already on its way, or the file was only looked at.
  }
}

File OpenForReading(FileSystem& system, const std::string& path) {
  return File(system, NamingFailures(path, [&] { return system.OpenForReading(path); }), path);
}

File OpenForWriting(FileSystem& system, const std::string& path, bool& created) {
  return File(system, NamingFailures(path, [&] { return system.OpenForWriting(path, created); }),
              path);
}

File CreateFileBeside(const std::string& target, const File& target_file,
                      std::string& created_path) {
  FileSystem& system = target_file.system();
  const Handle handle = NamingFailures(
      target, [&] { return system.CreateFileBeside(target, target_file.handle(), created_path); });
  // Named by the target, not created_path, so failures of the new file name the target.
  return File(system, handle, target);
}

std::size_t ReadSome(File& file, char* buffer, std::size_t size) {
  return NamingFailures(file.name(),
                        [&] { return file.system().ReadSome(file.handle(), buffer, size); });
}

void WriteAll(File& file, const char* data, std::size_t size) {
  NamingFailures(file.name(), [&] { file.system().WriteAll(file.handle(), data, size); });
}

void Rename(FileSystem& system, const std::string& from, const std::string& to) {
  NamingFailures(to, [&] { system.Rename(from, to); });
}

std::string LinkBeside(FileSystem& system, const std::string& target) {
  return NamingFailures(target, [&] { return system.LinkBeside(target); });
}

std::string PlaceKey(const FileFacts& facts) {
  // "=" and "#" keep a name key from equalling a device and id key; two missing names match by
  // their folded full names.
  if (facts.kind == FileFacts::Kind::kMissing) return "=" + FoldedName(facts.full_name);
  return "#" + std::to_string(facts.device) + ":" + std::to_string(facts.id);
}

bool SameFile(FileSystem& system, const std::string& a, const std::string& b) {
  return PlaceKey(system.Examine(a)) == PlaceKey(system.Examine(b));
}

}  // namespace morvane::fs
