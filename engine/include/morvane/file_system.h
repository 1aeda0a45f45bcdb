// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the pass and the files it reads and writes. The pass asks
// a FileSystem for every file operation: the host's own (POSIX or Win32) in
// the program, one in memory that fails at will in tests. Paths are UTF-8 on
// Windows and the host's bytes elsewhere. Every call that fails throws
// IoFailure with the code the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvane::fs {

// A file a FileSystem has open: a descriptor, a Windows HANDLE, or whatever
// the file system chooses; only that file system gives it meaning.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// What a name stands for now, told without opening it; links are followed.
struct FileFacts {
  enum class Kind { kMissing, kFile, kFolder, kOther };
  Kind kind = Kind::kMissing;
  // The file itself, whatever name it is reached by (device and inode, or
  // the volume and file ID on Windows); for what is there only.
  std::uint64_t device = 0;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
  // The name made whole: absolute, "." and ".." gone, the links of the
  // part that exists followed. Two names of one place that does not exist
  // yet compare equal here (case-insensitively on Windows).
  std::string full_name;
};

// One name in a folder, and what it stands for (links followed).
struct FolderEntry {
  std::string name;  // without the folder
  FileFacts::Kind kind = FileFacts::Kind::kMissing;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading; others may read it but not write it.
  virtual Handle OpenForReading(const std::string& path) = 0;

  // Opens a file for writing without emptying it, creating it when missing
  // (then `created` is set). Others may read it but not write it.
  virtual Handle OpenForWriting(const std::string& path, bool& created) = 0;

  // Creates a new file of a unique name, telling what it is, in the folder
  // of `target`, for content that will replace it. `target_file` is the
  // target opened for writing.
  virtual Handle CreateFileBeside(const std::string& target, Handle target_file,
                                  std::string& created_path) = 0;

  // Gives the existing file `target` a second, new name beside it, telling
  // what it is, and returns that name; where the file system has no hard
  // links, the name holds a copy. Like the file CreateFileBeside makes, it
  // goes when the program is stopped, unless kept.
  virtual std::string LinkBeside(const std::string& target) = 0;

  // A file this file system made stays should the program be stopped from
  // now on: it holds what must not be lost.
  virtual void Keep(const std::string& path) noexcept = 0;

  // Reads up to `size` bytes; 0 means the end of the file.
  virtual std::size_t ReadSome(Handle file, char* buffer, std::size_t size) = 0;

  // Writes all `size` bytes.
  virtual void WriteAll(Handle file, const char* data, std::size_t size) = 0;

  // Closes the file; it is closed even when the call fails.
  virtual void Close(Handle file) = 0;

  // Renames `from` over `to`, replacing it.
  virtual void Rename(const std::string& from, const std::string& to) = 0;

  // Removes a file if it is there; used while a failure is already on its
  // way, so it reports nothing.
  virtual void RemoveQuietly(const std::string& path) noexcept = 0;

  // What `path` stands for now; nothing fails: a name that cannot be told
  // is missing.
  virtual FileFacts Examine(const std::string& path) noexcept = 0;

  // What the folder `path` holds, "." and ".." left out, in no set order.
  virtual std::vector<FolderEntry> ListFolder(const std::string& path) = 0;
};

// The host's file system, for the life of the program.
FileSystem& HostFileSystem();

#ifdef _WIN32
// A wide string of the system (a path, a command-line argument) as UTF-8.
std::string Utf8FromWide(const wchar_t* wide);

// A UTF-8 path as the system's calls take it: in the extended-length form
// ("\\?\C:\...", "\\?\UNC\server\...") where its full path reaches
// MAX_PATH, as it stands otherwise. Throws IoFailure for text that is not UTF-8.
std::wstring SystemPath(const std::string& utf8);
#endif

}  // namespace morvane::fs
