// SPDX-License-Identifier: GPL-3.0-or-later
// Open files as the engine holds them: a file, its file system and the name
// its failures are told by, and the calls on them that name the file.
#pragma once

#include <string>
#include <utility>

#include "morvane/file_system.h"

namespace morvane::fs {

// Passes every call on to another file system. Derive from it and override
// only the calls to watch or change.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  Handle OpenForReading(const std::string& path) override { return inner_.OpenForReading(path); }
  Handle OpenForWriting(const std::string& path, bool& created) override {
    return inner_.OpenForWriting(path, created);
  }
  Handle CreateFileBeside(const std::string& target, Handle target_file,
                          std::string& created_path) override {
    return inner_.CreateFileBeside(target, target_file, created_path);
  }
  std::string LinkBeside(const std::string& target) override { return inner_.LinkBeside(target); }
  void Keep(const std::string& path) noexcept override { inner_.Keep(path); }
  std::size_t ReadSome(Handle file, char* buffer, std::size_t size) override {
    return inner_.ReadSome(file, buffer, size);
  }
  void WriteAll(Handle file, const char* data, std::size_t size) override {
    inner_.WriteAll(file, data, size);
  }
  void Close(Handle file) override { inner_.Close(file); }
  void Rename(const std::string& from, const std::string& to) override { inner_.Rename(from, to); }
  void RemoveQuietly(const std::string& path) noexcept override { inner_.RemoveQuietly(path); }
  FileFacts Examine(const std::string& path) noexcept override { return inner_.Examine(path); }
  std::vector<FolderEntry> ListFolder(const std::string& path) override {
    return inner_.ListFolder(path);
  }

 protected:
  FileSystem& inner() const { return inner_; }

 private:
  FileSystem& inner_;
};

// The same file, under whatever names; or, where either is not there, the
// same place.
bool SameFile(FileSystem& system, const std::string& a, const std::string& b);

// The file name part of a path: the text after the host's last separator.
std::string FileNamePart(const std::string& path);

// An open file, the file system it belongs to, and the name a failure of it
// is told by; a file still open when dropped is closed without a report.
class File {
 public:
  File() = default;
  File(FileSystem& system, Handle handle, std::string name)
      : system_(&system), handle_(handle), name_(std::move(name)) {}
  File(File&& other) noexcept
      : system_(other.system_), handle_(other.Release()), name_(std::move(other.name_)) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { CloseQuietly(); }

  bool is_open() const { return handle_ != kNoHandle; }
  Handle handle() const { return handle_; }
  FileSystem& system() const { return *system_; }
  const std::string& name() const { return name_; }
  Handle Release() noexcept;

  // Closes and reports a failure.
  void Close();

 private:
  void CloseQuietly() noexcept;

  FileSystem* system_ = nullptr;
  Handle handle_ = kNoHandle;
  std::string name_;
};

// The calls above, for File objects; a failure names the file (IoFailure's
// path): the path opened, or for the file made beside a target, the target.
File OpenForReading(FileSystem& system, const std::string& path);
File OpenForWriting(FileSystem& system, const std::string& path, bool& created);
File CreateFileBeside(const std::string& target, const File& target_file,
                      std::string& created_path);

// Reads up to `size` bytes; 0 means the end of the file.
std::size_t ReadSome(File& file, char* buffer, std::size_t size);

// Writes all `size` bytes.
void WriteAll(File& file, const char* data, std::size_t size);

// Renames `from` over `to`; a failure names `to`.
void Rename(FileSystem& system, const std::string& from, const std::string& to);

// FileSystem::LinkBeside; a failure names `target`.
std::string LinkBeside(FileSystem& system, const std::string& target);

// The folder part of a path, without its last separator; "." for none.
std::string FolderPart(const std::string& path);

// `name` in the folder `folder`, with the host's separator between them
// unless the folder ends in one.
std::string PathIn(const std::string& folder, const std::string& name);

// What tells one place from another: the file itself where it exists, else
// its full name (in capitals on Windows, whose file systems ignore case).
// Two names of the same place have the same key.
std::string PlaceKey(const FileFacts& facts);

// A full name as the host's file systems compare it (file_system_posix.cpp,
// file_system_win32.cpp).
std::string FoldedName(const std::string& full_name);

}  // namespace morvane::fs
