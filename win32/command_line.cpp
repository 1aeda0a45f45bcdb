// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <windows.h>
// Needs the types windows.h declares.
#include <shellapi.h>

namespace morvane::win32 {

std::vector<std::wstring> CommandLineMaps(const wchar_t* command_line) {
  std::vector<std::wstring> maps;
  // An empty line would give the program's path as its one word.
  if (command_line == nullptr || *command_line == L'\0') return maps;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(command_line, &count);
  if (words == nullptr) return maps;
  for (int i = 1; i < count; ++i) maps.emplace_back(words[i]);
  ::LocalFree(words);
  return maps;
}

}  // namespace morvane::win32
