// SPDX-License-Identifier: GPL-3.0-or-later
// Win32 file layer. The share modes do what the tool promises: the input may
// be read by others but not written, the output may be read while we write
// it. A failure's code is the system's own error number.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file.h"
#include "leftovers_notes.h"
#include "morvane/io_failure.h"
#include "unfinished_name.h"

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

bool HasPrefix(const std::wstring& text, std::wstring_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Already in the form the system takes as it stands: extended-length or a device.
bool IsVerbatim(const std::wstring& path) {
  return HasPrefix(path, L"\\\\?\\") || HasPrefix(path, L"\\\\.\\");
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD room = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (room == 0) return {};
  std::wstring full(room, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), room, full.data(), nullptr);
  full.resize(length < room ? length : 0);
  return full;
}

// The name a file is noted and forgotten by: the one an interrupt removes it by.
std::string NoteName(const std::string& utf8) {
  try {
    const std::wstring system = SystemPath(utf8);
    return Utf8FromWide(system.c_str());
  } catch (...) {
    return utf8;
  }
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

// Where the folder part ends, after its separator ("C:\\", "maps/"); 0 for none.
std::size_t FolderEnd(const std::wstring& path) {
  const auto separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

// Six letters and digits that differ from call to call and process to process.
std::wstring UniquePart() {
  static std::atomic<std::uint64_t> calls{0};
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  std::uint64_t x = static_cast<std::uint64_t>(now.QuadPart) ^
                    (std::uint64_t{::GetCurrentProcessId()} << 40) ^
                    (++calls * 0x9E3779B97F4A7C15u);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  std::wstring part(kUniqueLength, L'0');
  for (wchar_t& c : part) {
    c = L"0123456789abcdefghijklmnopqrstuvwxyz"[x % 36];
    x /= 36;
  }
  return part;
}

// The longest path of the extended-length form.
constexpr std::size_t kLongPathLimit = 32767;

// A temporary name beside `target` (a system path) with `mark`, its name cut
// as the limits ask: MAX_PATH, unless the target is of the extended-length form.
std::wstring NameBeside(const std::wstring& target, std::string_view mark_text) {
  const std::size_t folder_end = FolderEnd(target);
  const std::wstring name = target.substr(folder_end);
  const std::size_t path_limit = HasPrefix(target, L"\\\\?\\") ? kLongPathLimit : MAX_PATH - 1;
  std::size_t kept = KeptNameLength(folder_end, name.size(), 255, path_limit);
  if (kept > 0 && kept < name.size() && IS_LOW_SURROGATE(name[kept])) --kept;
  const std::wstring mark(mark_text.begin(), mark_text.end());
  const std::wstring end(kUnfinishedEnd.begin(), kUnfinishedEnd.end());
  return target.substr(0, folder_end) + name.substr(0, kept) + mark + UniquePart() + end;
}

// Creates a new file at `path` and notes it, with no interrupt in between.
// Others may read it, and delete it, as an interrupt does while it is open.
HANDLE CreateNoted(const std::wstring& path, const std::string& utf8_path) {
  const leftovers::HeldInterrupts held;
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) leftovers::Note(utf8_path);
  return handle;
}

// Gives `target` the second name `name` (a hard link, or a copy where the
// file system has none) and notes it, with no interrupt in between; the
// system's error code, 0 when it is made.
DWORD LinkNoted(const std::wstring& target, const std::wstring& name,
                const std::string& utf8_name) {
  const leftovers::HeldInterrupts held;
  BOOL made = ::CreateHardLinkW(name.c_str(), target.c_str(), nullptr);
  DWORD error = made ? 0 : ::GetLastError();
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS) {
    made = ::CopyFileW(target.c_str(), name.c_str(), TRUE);
    error = made ? 0 : ::GetLastError();
  }
  if (made) leftovers::Note(utf8_name);
  return error;
}

// The whole name of `path` as the system resolves it.
std::string FullName(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  return Utf8FromWide(full.empty() ? path.c_str() : full.c_str());
}

// How long a file another program holds is waited for: indexers and virus
// scanners open a new file for a moment; an editor may hold it for good.
constexpr ULONGLONG kHeldWaitMs = 2000;
constexpr DWORD kHeldPauseMs = 50;

// A sharing violation: another program has the file open in a way that
// shuts this call out.
bool SharingViolation(DWORD error, const std::wstring& /*path*/) {
  return error == ERROR_SHARING_VIOLATION;
}

// Renaming over a file another program holds without delete sharing is
// denied too; so is one over a read-only file or a folder, which no waiting
// mends.
bool HeldOrShared(DWORD error, const std::wstring& path) {
  if (error == ERROR_SHARING_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Makes `attempt` (true when done) again, a short pause between, while the
// failure says another program holds `path`, for up to kHeldWaitMs; a
// failure still there then is told as a file held open.
template <typename Attempt>
void WhileHeld(const std::wstring& path, bool (*held)(DWORD, const std::wstring&),
               Attempt&& attempt) {
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (attempt()) return;
    const DWORD error = ::GetLastError();
    if (!held(error, path)) throw IoFailure(static_cast<int>(error));
    if (::GetTickCount64() - start >= kHeldWaitMs) {
      IoFailure failure(static_cast<int>(error));
      failure.set_held_open();
      throw failure;
    }
    ::Sleep(kHeldPauseMs);
  }
}

// Waits while another program holds `path` so that it cannot be renamed or
// removed. A second name given to such a file could not go again.
void WaitUntilRemovable(const std::wstring& path) {
  WhileHeld(path, SharingViolation, [&] {
    const HANDLE file =
        ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Any other answer is for the calls after this to tell.
    if (file == INVALID_HANDLE_VALUE) return ::GetLastError() != ERROR_SHARING_VIOLATION;
    ::CloseHandle(file);
    return true;
  });
}

// ReadFile and WriteFile take 32-bit sizes.
constexpr std::size_t kMaxChunk = 1u << 30;

class Win32FileSystem : public FileSystem {
 public:
  Handle OpenForReading(const std::string& path) override {
    return Open(SystemPath(path), GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  }

  Handle OpenForWriting(const std::string& path, bool& created) override {
    const std::wstring wide = SystemPath(path);
    const HANDLE handle = CreateNoted(wide, NoteName(path));
    created = handle != INVALID_HANDLE_VALUE;
    if (created) return Adopt(handle);
    if (::GetLastError() != ERROR_FILE_EXISTS) FailWithLastError();
    // Read too, to tell whether it holds what replaces it; a file that may
    // only be written is replaced all the same.
    HANDLE both = INVALID_HANDLE_VALUE;
    bool write_only = false;
    WhileHeld(wide, SharingViolation, [&] {
      both = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      write_only = both == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED;
      return both != INVALID_HANDLE_VALUE || write_only;
    });
    if (!write_only) return Adopt(both);
    return Open(wide, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  }

  Handle CreateFileBeside(const std::string& target, Handle /*target_file*/,
                          std::string& created_path) override {
    const std::wstring wide_target = SystemPath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::wstring name = NameBeside(wide_target, kUnfinishedMark);
      const std::string utf8_name = Utf8FromWide(name.c_str());
      const HANDLE handle = CreateNoted(name, utf8_name);
      if (handle != INVALID_HANDLE_VALUE) {
        created_path = utf8_name;
        return Adopt(handle);
      }
      if (::GetLastError() != ERROR_FILE_EXISTS) FailWithLastError();
    }
    throw IoFailure(ERROR_FILE_EXISTS);
  }

  std::string LinkBeside(const std::string& target) override {
    const std::wstring wide_target = SystemPath(target);
    WaitUntilRemovable(wide_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::wstring name = NameBeside(wide_target, kEarlierMark);
      const std::string utf8_name = Utf8FromWide(name.c_str());
      const DWORD error = LinkNoted(wide_target, name, utf8_name);
      if (error == 0) return utf8_name;
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
        throw IoFailure(static_cast<int>(error));
      }
    }
    throw IoFailure(ERROR_FILE_EXISTS);
  }

  void Keep(const std::string& path) noexcept override { leftovers::Forget(NoteName(path)); }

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
    const std::wstring wide_from = SystemPath(from);
    const std::wstring wide_to = SystemPath(to);
    WhileHeld(wide_to, HeldOrShared, [&] {
      return ::MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    });
    leftovers::Forget(NoteName(from));
    leftovers::Forget(NoteName(to));  // complete now
  }

  void RemoveQuietly(const std::string& path) noexcept override {
    try {
      ::DeleteFileW(SystemPath(path).c_str());
    } catch (...) {
      // Nothing to remove under a name that cannot be converted.
    }
    leftovers::Forget(NoteName(path));
  }

  FileFacts Examine(const std::string& path) noexcept override {
    FileFacts facts;
    try {
      const std::wstring wide = SystemPath(path);
      facts.full_name = FullName(Wide(path));
      // No access asked: a file another program holds without sharing is
      // still told.
      const HANDLE file =
          ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (path.empty() || file == INVALID_HANDLE_VALUE) return facts;
      BY_HANDLE_FILE_INFORMATION info;
      const bool told = ::GetFileInformationByHandle(file, &info) != 0;
      const DWORD type = ::GetFileType(file);
      ::CloseHandle(file);
      if (!told) return facts;
      facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                       ? FileFacts::Kind::kFolder
                   : type == FILE_TYPE_DISK ? FileFacts::Kind::kFile
                                            : FileFacts::Kind::kOther;
      facts.device = info.dwVolumeSerialNumber;
      facts.id = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
      facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    } catch (...) {
      // A name that cannot be converted stands for nothing.
    }
    return facts;
  }

  std::vector<FolderEntry> ListFolder(const std::string& path) override {
    const std::wstring pattern = Wide(PathIn(path, "*"));
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    std::vector<FolderEntry> entries;
    if (search == INVALID_HANDLE_VALUE) {
      // A drive's root has no "." or "..": an empty one has nothing at all.
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
      FailWithLastError();
    }
    const struct Closer {
      HANDLE search;
      ~Closer() { ::FindClose(search); }
    } closer{search};
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      // A link or junction to a folder carries the folder's attribute too.
      const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entries.push_back({Utf8FromWide(found.cFileName),
                         folder ? FileFacts::Kind::kFolder : FileFacts::Kind::kFile});
    } while (::FindNextFileW(search, &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES) FailWithLastError();
    return entries;
  }
};

}  // namespace

// The name handed to the system's calls. A full path of MAX_PATH characters
// or more reaches them only in the extended-length form, which they take
// verbatim, so it is made from the full path, where "." and ".." are gone
// and every separator is a backslash. Shorter paths go as they are.
std::wstring SystemPath(const std::string& utf8) {
  std::wstring wide = Wide(utf8);
  if (IsVerbatim(wide)) return wide;
  const std::wstring full = FullPath(wide);
  if (full.size() < MAX_PATH || IsVerbatim(full)) return wide;
  if (HasPrefix(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // a share
  return L"\\\\?\\" + full;
}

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

std::string FoldedName(const std::string& full_name) {
  try {
    std::wstring wide = Wide(full_name);
    if (wide.empty()) return full_name;
    // Upper case as NTFS compares names: by character, whatever the language.
    const int size = static_cast<int>(wide.size());
    std::wstring folded(wide.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), size, folded.data(),
                        size, nullptr, nullptr, 0) != size) {
      return full_name;
    }
    return Utf8FromWide(folded.c_str());
  } catch (...) {
    return full_name;
  }
}

std::string FolderPart(const std::string& path) {
  const auto separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return ".";
  // A drive's or the root folder keeps its separator: without it, it names another place.
  if (separator == 0 || path[separator] == ':' || path[separator - 1] == ':') {
    return path.substr(0, separator + 1);
  }
  return path.substr(0, separator);
}

std::string PathIn(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/' || folder.back() == ':') {
    return folder + name;
  }
  // The separator the folder is written with: a path typed as "C:/maps"
  // stays in that form.
  const bool forward =
      folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos;
  return folder + (forward ? "/" : "\\") + name;
}

std::string FileNamePart(const std::string& path) {
  const auto separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace morvane::fs
