// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-memo-text: prints the text of Memo1 of the running window, found
// as Form1 through Win32 like any other program would find it, as UTF-8
// with LF line ends. For the end-to-end check of morvane.exe; exits 1 when
// there is no such window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "text.h"

namespace {

// The first multi-line edit box among the window's children.
HWND FindMemo(HWND form) {
  for (HWND child = ::FindWindowExW(form, nullptr, L"Edit", nullptr); child != nullptr;
       child = ::FindWindowExW(form, child, L"Edit", nullptr)) {
    if (::GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE) return child;
  }
  return nullptr;
}

// GetWindowText does not ask a window of another program for its text.
std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

}  // namespace

int wmain() {
  const HWND form = ::FindWindowW(L"TForm1", nullptr);
  const HWND memo = form != nullptr ? FindMemo(form) : nullptr;
  if (memo == nullptr) {
    std::fputs("morvane-memo-text: no Form1 with a Memo1 is open\n", stderr);
    return 1;
  }
  const std::string text = morvane::win32::Utf8FromWide(TextOf(memo));
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
  }
  _setmode(_fileno(stdout), _O_BINARY);  // LF as it stands, as morvane-cli writes it
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  return 0;
}
