// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <commctrl.h>

namespace morvane::win32 {

Application::Application() {
  // The common controls of version 6 (the manifest asks for them) draw in
  // the system's visual style.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
}

int Application::Run(const TranslateFunction& translate) {
  MSG message;
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    if (translate && translate(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace morvane::win32
