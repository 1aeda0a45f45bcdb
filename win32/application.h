// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the message loop, and the standard error box that
// shows what a handler could not finish.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class TForm1;

namespace morvane::win32 {

// Names the program: the caption of its error boxes.
inline constexpr wchar_t kApplicationTitle[] = L"Morvane";

// Every message box the program shows goes through here (MessageBoxW);
// tests put their own in its place.
using MessageBoxFunction = std::function<int(HWND owner, const std::wstring& text,
                                             const std::wstring& caption, UINT type)>;
extern MessageBoxFunction ShowMessageBox;

// Shows the exception being handled (call it in a catch block) in the
// standard error box: modal to `owner`'s window, error icon, OK button, the
// application's title as caption. An I/O failure shows its message with the
// period rule, running out of memory says so.
void ShowException(HWND owner) noexcept;

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the message loop until `main_form` is closed, which ends the
  // program; returns the program's exit status.
  int Run(TForm1& main_form);
};

}  // namespace morvane::win32
