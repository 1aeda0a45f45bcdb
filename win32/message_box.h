// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes: captioned with its name, shown through a
// function that the form is handed, so that tests can put their own in the
// system's place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace morvane::win32 {

// Names the program: the caption of its boxes.
inline constexpr wchar_t kApplicationTitle[] = L"Morvane";

using MessageBoxFunction = std::function<int(HWND owner, const std::wstring& text,
                                             const std::wstring& caption, UINT type)>;

// MessageBoxW.
int SystemMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// Shows the exception being handled (call it in a catch block) in the
// standard error box: modal to `owner`'s window, error icon, OK button, the
// application's title as caption, the words every front end uses.
void ShowException(HWND owner, const MessageBoxFunction& show = SystemMessageBox) noexcept;

}  // namespace morvane::win32
