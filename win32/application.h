// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the common controls, and the message loop.
#pragma once

#include <windows.h>

#include <functional>

namespace morvane::win32 {

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the message loop until the message loop is told to end (the main
  // window posts WM_QUIT as it goes); returns the program's exit status.
  // Each message goes to `translate` first (the windows' own keys: the
  // dialog keys, shortcuts); what it handles goes no further.
  using TranslateFunction = std::function<bool(MSG&)>;
  int Run(const TranslateFunction& translate);
};

}  // namespace morvane::win32
