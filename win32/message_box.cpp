// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <exception>

#include "morvane/failure_text.h"
#include "text.h"

namespace morvane::win32 {

int SystemMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                     UINT type) {
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

void ShowException(HWND owner, const MessageBoxFunction& show) noexcept {
  const HWND window = owner != nullptr ? ::GetAncestor(owner, GA_ROOT) : nullptr;
  constexpr UINT kType = MB_OK | MB_ICONERROR;
  try {
    const std::wstring text = WideFromUtf8(DescribeFailure(std::current_exception()).words);
    show(window, text, kApplicationTitle, kType);
  } catch (...) {
    // Too little memory left even for the text: the box with what it has.
    ::MessageBoxW(window, L"Out of memory.", kApplicationTitle, kType);
  }
}

}  // namespace morvane::win32
