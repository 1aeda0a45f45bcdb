// SPDX-License-Identifier: GPL-3.0-or-later
// Win32 file layer. The share modes do what the tool promises: the input may
// be read by others but not written, the output may be read while we write
// it. A failure's code is the system's own error number.
#include <windows.h>

#include <algorithm>
#include <string>

#include "file_system.h"
#include "io_failure.h"

namespace morvane::fs {
namespace {

[[noreturn]] void FailWithLastError() { throw IoFailure(static_cast<int>(::GetLastError())); }

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length == 0) FailWithLastError();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

HANDLE Native(Handle file) { return reinterpret_cast<HANDLE>(file); }

Handle Adopt(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) FailWithLastError();
  return reinterpret_cast<Handle>(handle);
}

Handle Open(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  return Adopt(
      ::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr));
}

// The folder part with its separator ("C:\\", "maps/"), or "." for none.
std::wstring FolderOf(const std::wstring& path) {
  const auto separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}

// ReadFile and WriteFile take 32-bit sizes.
constexpr std::size_t kMaxChunk = 1u << 30;

class Win32FileSystem : public FileSystem {
 public:
  Handle OpenForReading(const std::string& path) override {
    return Open(Wide(path), GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  }

  Handle OpenForWriting(const std::string& path, bool& created) override {
    created = false;
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // On success the system says whether the name was already taken.
    if (handle != INVALID_HANDLE_VALUE) created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    return Adopt(handle);
  }

  Handle CreateFileBeside(const std::string& target, Handle /*target_file*/,
                          std::string& created_path) override {
    const std::wstring folder = FolderOf(Wide(target));
    wchar_t name[MAX_PATH];
    // Makes an empty file of a new name; we open it again for ourselves.
    if (::GetTempFileNameW(folder.c_str(), L".mv", 0, name) == 0) FailWithLastError();
    try {
      const Handle file = Open(name, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
      created_path = Utf8FromWide(name);
      return file;
    } catch (...) {
      ::DeleteFileW(name);
      throw;
    }
  }

  std::size_t ReadSome(Handle file, char* buffer, std::size_t size) override {
    DWORD got = 0;
    if (!::ReadFile(Native(file), buffer, static_cast<DWORD>(std::min(size, kMaxChunk)), &got,
                    nullptr)) {
      // A pipe whose writer has gone has simply ended.
      if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
      FailWithLastError();
    }
    return got;
  }

  void WriteAll(Handle file, const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD put = 0;
      if (!::WriteFile(Native(file), data, static_cast<DWORD>(std::min(size, kMaxChunk)), &put,
                       nullptr)) {
        FailWithLastError();
      }
      if (put == 0) throw IoFailure(ERROR_DISK_FULL);
      data += put;
      size -= put;
    }
  }

  void Close(Handle file) override {
    if (!::CloseHandle(Native(file))) FailWithLastError();
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (!::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      FailWithLastError();
    }
  }

  void RemoveQuietly(const std::string& path) noexcept override {
    try {
      ::DeleteFileW(Wide(path).c_str());
    } catch (...) {
      // Nothing to remove under a name that cannot be converted.
    }
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static Win32FileSystem host;
  return host;
}

std::string Utf8FromWide(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating NUL
  return utf8;
}

std::string FileNamePart(const std::string& path) {
  const auto separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace morvane::fs
