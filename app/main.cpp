// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the application object, titled "Morvane", then the
// main window, then the message loop until the window is closed. Maps named
// after the program run in the window as a drop of them would.
#include "Unit1.h"
#include "application.h"
#include "display_check.h"
#include "morvane/leftovers.h"

int main(int argc, char* argv[]) {
  // A logout or a kill during a run removes what the run has written so far.
  morvane::leftovers::RemoveOnInterrupt();
  morvane::DisplayCheck display_check;
  morvane::Application application(argc, argv);
  display_check.Done();
  TForm1 form1;
  form1.show();
  // As a file manager's "Open with" or a drop onto the program's icon names
  // them; Qt's own options (-platform and the like) are gone by now.
  form1.RunDroppedLater(QCoreApplication::arguments().mid(1));
  return application.exec();
}
