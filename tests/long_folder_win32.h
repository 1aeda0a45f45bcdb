// SPDX-License-Identifier: GPL-3.0-or-later
// A folder inside a scratch folder whose path passes MAX_PATH. The test's
// own calls reach it through the extended-length form and Win32 itself:
// the C++ library's file calls take that form for another place.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morvane/file_system.h"
#include "test_support.h"

namespace morvane::testing {

class LongFolder {
 public:
  // Folders of 60 characters below `base` until the path has `length`.
  LongFolder(const ScratchFolder& base, std::size_t length)
      : path_(Utf8FromPath(base.path()) + "\\") {
    while (path_.size() < length) {
      path_ += std::string(std::min<std::size_t>(60, length - path_.size()), 'd') + "\\";
      ::CreateDirectoryW(Verbatim(path_).c_str(), nullptr);
    }
    top_ = path_.substr(0, Utf8FromPath(base.path()).size() + 62);
  }
  ~LongFolder() { RemoveTree(Verbatim(top_)); }
  LongFolder(const LongFolder&) = delete;
  LongFolder& operator=(const LongFolder&) = delete;

  // The plain path, as a user types it.
  std::string File(const std::string& name) const { return path_ + name; }

  // Names in the folder, sorted, as ScratchFolder::Listing gives them.
  std::string Listing() const {
    std::vector<std::string> names = Names(Verbatim(path_));
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
  }

  // `path` with the "\\?\" prefix, the form the test's own calls take.
  static std::wstring Verbatim(const std::string& path) {
    return L"\\\\?\\" + PathFromUtf8(path).wstring();
  }
  static std::string VerbatimUtf8(const std::string& path) { return "\\\\?\\" + path; }

 private:
  static std::vector<std::string> Names(const std::wstring& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(fs::Utf8FromWide(name.c_str()));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

  // Removes `folder` (ending in a separator) and what it holds.
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveTree(folder + name + L"\\");
        } else {
          ::DeleteFileW((folder + name).c_str());
        }
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
  }

  std::string path_;  // ends in a separator
  std::string top_;   // the first folder made, with its separator
};

}  // namespace morvane::testing
