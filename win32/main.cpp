// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the application object, then the main window, then
// the message loop until the window is closed. Maps named after the program
// run in the window as a drop of them would.
#include <windows.h>

#include "Unit1.h"
#include "application.h"
#include "command_line.h"
#include "message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  try {
    morvane::win32::Application application;
    TForm1 form1;
    form1.Show(show_command);
    // As Explorer's "Open with" or a drop onto the program's icon names them.
    form1.RunDroppedLater(morvane::win32::CommandLineMaps(::GetCommandLineW()));
    // Closing the main window ends the program.
    form1.QuitWhenDestroyed();
    return application.Run([&form1](MSG& message) { return form1.TranslateKey(message); });
  } catch (...) {
    // The window could not be made: say why rather than vanish.
    morvane::win32::ShowException(nullptr);
    return 1;
  }
}
