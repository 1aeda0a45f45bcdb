// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the application object, then the main window, then
// the message loop until the window is closed.
#include <windows.h>

#include "Unit1.h"
#include "application.h"
#include "message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  try {
    morvane::win32::Application application;
    TForm1 form1;
    form1.Show(show_command);
    // Closing the main window ends the program.
    form1.QuitWhenDestroyed();
    return application.Run([&form1](MSG& message) { return form1.TranslateKey(message); });
  } catch (...) {
    // The window could not be made: say why rather than vanish.
    morvane::win32::ShowException(nullptr);
    return 1;
  }
}
