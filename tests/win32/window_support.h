// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the Windows window share: the real form with a scripted
// open dialog, a recorder in place of the message box, and reading the
// window back through Win32.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "application.h"

namespace morvane::testing {

// UTF-8 text of the test's source as the window system's.
std::wstring W(const std::string& utf8);

// The lines of a multi-line edit box.
std::vector<std::wstring> EditLines(HWND edit);

// Stands in for the open dialog: gives the next answer, a path or, for
// nothing, a cancel; a cancel when none is left.
class ScriptedDialog : public win32::OpenDialog {
 public:
  std::deque<std::optional<std::wstring>> answers;
  std::vector<std::wstring> shown;  // what each showing started at

 protected:
  std::optional<std::wstring> Ask(HWND owner, const std::wstring& last) override;
};

// A message box as the program asked for it.
struct MessageBoxCall {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;
};

// Records the program's message boxes instead of showing them, for as long
// as it lives; each is answered with OK.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<MessageBoxCall> calls;

 private:
  win32::MessageBoxFunction previous_;
};

// The real form, shown, with a scripted dialog, over the host's files or
// over `files`.
struct Window {
  explicit Window(fs::FileSystem& files = fs::HostFileSystem());
  // Clicks Button1, the dialog answering `answer` (nothing: cancel).
  void Run(const std::optional<std::wstring>& answer);
  void Run(const std::string& utf8_path) { Run(W(utf8_path)); }
  std::vector<std::wstring> MemoLines() const { return EditLines(form.Memo1); }

  ScriptedDialog* dialog;  // owned by form
  TForm1 form;
};

// Delivers the messages waiting for this thread.
void ProcessMessages();

}  // namespace morvane::testing
