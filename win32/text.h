// SPDX-License-Identifier: GPL-3.0-or-later
// Text between the window system (UTF-16) and the engine (UTF-8).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace morvane::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The text a window shows.
std::wstring WindowText(HWND window);

}  // namespace morvane::win32
