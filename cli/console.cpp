// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>
#endif

namespace morvane {

void WriteText(std::FILE* stream, std::string_view utf8, bool console) {
#ifdef _WIN32
  if (console && !utf8.empty()) {
    std::fflush(stream);  // what stdio holds goes first
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD written = 0;
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#else
  (void)console;
#endif
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

void WriteLine(std::FILE* stream, std::string_view utf8, bool console) {
  if (console) {
    WriteText(stream, utf8, console);
    WriteText(stream, "\n", console);
    return;
  }
  // A big report is written line by line: the end of a line costs no more
  // than one character.
#ifdef __GLIBC__
  fwrite_unlocked(utf8.data(), 1, utf8.size(), stream);
  putc_unlocked('\n', stream);
#else
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::putc('\n', stream);
#endif
}

}  // namespace morvane
