// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that move between a window's controls, as in a dialog.
#pragma once

#include <windows.h>

namespace morvane::win32 {

// Tab and Shift+Tab move the focus to the next and previous control of
// `window` in the Tab order (an edit box taken this way has its text
// selected); Enter clicks the push button that has the focus. True when
// `message` was such a key for one of `window`'s controls and is handled.
// Unlike IsDialogMessage this leaves Enter and Esc to a multi-line edit box.
bool HandleDialogKey(HWND window, const MSG& message);

}  // namespace morvane::win32
