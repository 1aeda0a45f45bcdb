// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <commctrl.h>

#include <exception>

#include "Unit1.h"
#include "dialog_keys.h"
#include "morvane/failure_text.h"
#include "text.h"

namespace morvane::win32 {

MessageBoxFunction ShowMessageBox = [](HWND owner, const std::wstring& text,
                                       const std::wstring& caption, UINT type) {
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
};

void ShowException(HWND owner) noexcept {
  const HWND window = owner != nullptr ? ::GetAncestor(owner, GA_ROOT) : nullptr;
  constexpr UINT kType = MB_OK | MB_ICONERROR;
  try {
    const std::wstring text = WideFromUtf8(DescribeFailure(std::current_exception()).words);
    ShowMessageBox(window, text, kApplicationTitle, kType);
  } catch (...) {
    // Too little memory left even for the text: the box with what it has.
    ::MessageBoxW(window, L"Out of memory.", kApplicationTitle, kType);
  }
}

Application::Application() {
  // The common controls of version 6 (the manifest asks for them) draw in
  // the system's visual style.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
}

int Application::Run(TForm1& main_form) {
  main_form.QuitWhenDestroyed();
  MSG message;
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    if (HandleDialogKey(main_form.Handle(), message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace morvane::win32
