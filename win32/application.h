// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the common controls, and the message loop.
#pragma once

#include <windows.h>

namespace morvane::win32 {

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the message loop until the message loop is told to end (the main
  // window posts WM_QUIT as it goes); returns the program's exit status.
  // The dialog keys (Tab, the arrows, Enter, Esc) work in `main_window`.
  int Run(HWND main_window);
};

}  // namespace morvane::win32
