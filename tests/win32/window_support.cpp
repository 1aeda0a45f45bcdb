// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_support.h"

#include "text.h"

namespace morvane::testing {

std::wstring W(const std::string& utf8) { return win32::WideFromUtf8(utf8); }

std::vector<std::wstring> EditLines(HWND edit) {
  const std::wstring text = win32::WindowText(edit);
  std::vector<std::wstring> lines;
  if (text.empty()) return lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(L"\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::wstring::npos) return lines;
    start = end + 2;
  }
}

std::optional<std::wstring> ScriptedDialog::Ask(HWND, const std::wstring& last) {
  shown.push_back(last);
  if (answers.empty()) return std::nullopt;
  std::optional<std::wstring> answer = answers.front();
  answers.pop_front();
  return answer;
}

MessageBoxRecorder::MessageBoxRecorder() : previous_(win32::ShowMessageBox) {
  win32::ShowMessageBox = [this](HWND owner, const std::wstring& text, const std::wstring& caption,
                                 UINT type) {
    calls.push_back({owner, text, caption, type});
    return IDOK;
  };
}

MessageBoxRecorder::~MessageBoxRecorder() { win32::ShowMessageBox = previous_; }

Window::Window(fs::FileSystem& files)
    : dialog(new ScriptedDialog), form(std::unique_ptr<win32::OpenDialog>(dialog), files) {
  form.Show(SW_SHOWNORMAL);
  ::SetForegroundWindow(form.Handle());
  ProcessMessages();
}

void Window::Run(const std::optional<std::wstring>& answer) {
  dialog->answers.push_back(answer);
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
}

void ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace morvane::testing
