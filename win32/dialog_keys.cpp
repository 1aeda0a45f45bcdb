// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_keys.h"

namespace morvane::win32 {
namespace {

// The high bit of GetKeyState's result is set while the key is held down at the time of this
// message.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool IsClass(HWND control, const wchar_t* name) {
  // Sixteen characters hold either class name compared here with its NUL; a longer class name is
  // cut by GetClassNameW and so cannot match.
  wchar_t class_name[16];
  return ::GetClassNameW(control, class_name, 16) > 0 && ::lstrcmpiW(class_name, name) == 0;
}

bool IsPushButton(HWND control) {
  const auto type = ::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return IsClass(control, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool IsSingleLineEdit(HWND control) {
  return IsClass(control, L"Edit") && (::GetWindowLongPtrW(control, GWL_STYLE) & ES_MULTILINE) == 0;
}

void MoveFocus(HWND window, HWND from, bool back) {
  const HWND next = ::GetNextDlgTabItem(window, from, back ? TRUE : FALSE);
  if (next == nullptr) return;
  ::SetFocus(next);
  if (IsSingleLineEdit(next)) ::SendMessageW(next, EM_SETSEL, 0, -1);
}

}  // namespace

bool HandleDialogKey(HWND window, const MSG& message) {
  if (message.message != WM_KEYDOWN || window == nullptr) return false;
  if (message.hwnd != window && !::IsChild(window, message.hwnd)) return false;
  // Keys pressed with Ctrl or Alt held are left to the shortcuts, such as the form's Ctrl+L.
  if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) return false;
  if (message.wParam == VK_TAB) {
    // A null start, when the key came to the window itself, lets GetNextDlgTabItem begin at the
    // window's first or last control.
    MoveFocus(window, message.hwnd == window ? nullptr : message.hwnd, KeyDown(VK_SHIFT));
    return true;
  }
  // Enter on any other control is not taken, so a multi-line edit box still gets its new line.
  if (message.wParam == VK_RETURN && IsPushButton(message.hwnd)) {
    ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace morvane::win32
