// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the pass and the host's file interface. One implementation
// per host is chosen at build time (file_system_posix.cpp, file_system_win32.cpp).
// Paths are UTF-8. Every call that fails throws IoFailure with the code the
// user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane::fs {

// A file descriptor or a Windows HANDLE.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// An open file; a file still open when dropped is closed without a report.
class File {
 public:
  File() = default;
  explicit File(NativeHandle handle) : handle_(handle) {}
  File(File&& other) noexcept : handle_(other.Release()) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool is_open() const { return handle_ != kNoHandle; }
  NativeHandle handle() const { return handle_; }
  NativeHandle Release() noexcept;

  // Closes and reports a failure.
  void Close();

 private:
  NativeHandle handle_ = kNoHandle;
};

// Opens an existing file for reading; others may read it but not write it.
File OpenForReading(const std::string& path);

// Opens a file for writing without emptying it, creating it when missing
// (then `created` is set). Others may read it but not write it.
File OpenForWriting(const std::string& path, bool& created);

// Creates a new file with a short unique name in the folder of `target`, for
// content that will replace it. On POSIX it gets the permissions `target_file`
// has; on Windows the folder's defaults, as any new file there.
File CreateFileBeside(const std::string& target, const File& target_file,
                      std::string& created_path);

// Reads up to `size` bytes; 0 means the end of the file.
std::size_t ReadSome(File& file, char* buffer, std::size_t size);

// Writes all `size` bytes.
void WriteAll(File& file, const char* data, std::size_t size);

// Renames `from` over `to`, replacing it.
void ReplaceFile(const std::string& from, const std::string& to);

// Removes a file if it is there; used while a failure is already on its way.
void RemoveQuietly(const std::string& path) noexcept;

#ifdef _WIN32
// A wide string of the system (a path, a command-line argument) as UTF-8.
std::string Utf8FromWide(const wchar_t* wide);
#endif

// The file name part of a path: the text after the host's last separator.
std::string FileNamePart(const std::string& path);

}  // namespace morvane::fs
