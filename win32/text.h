// SPDX-License-Identifier: GPL-3.0-or-later
// Text between the window system (UTF-16) and the engine (UTF-8 paths,
// Windows-1251 report lines).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace morvane::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The text a window shows.
std::wstring WindowText(HWND window);

// Appends the Windows-1251 text decoded, as morvane-cli decodes it. A NUL
// byte shows as U+FFFD: the edit control would end the text there.
void AppendDecodedCp1251(std::wstring& out, std::string_view text);

}  // namespace morvane::win32
