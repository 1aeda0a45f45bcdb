// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the Windows window share: the real form with scripted
// file dialogs, a recorder in place of the message box, a small map, reading
// the window back through Win32, and driving the system's modal windows.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "message_box.h"

namespace morvane::testing {

// UTF-8 text of the test's source as the window system's.
std::wstring W(const std::string& utf8);

// Two streets in Windows-1251: the first gains its address in transfer mode
// (type 0x6), the second's address differs from its label.
extern const std::string kMap;
// Memo1's lines after a run over kMap saved as `name`.
std::vector<std::wstring> Report(const std::string& name);

// The line a run adds after its reports: the mismatches by kind, and in
// transfer mode (`added` not negative) the addresses added.
std::wstring KindCounts(int same, int typo, int different, int added = -1);
// A run over kMap alone saved as `name`: its report and the counts; a scan
// unless `added` is given.
std::vector<std::wstring> RunLines(const std::string& name, int added = -1);

// The line after a run that replaced an earlier output, kept as `backup`.
std::wstring KeptAs(const std::string& backup);

// The lines of a multi-line edit box.
std::vector<std::wstring> EditLines(HWND edit);

// Stands in for the open dialog: gives the next answer, a path, paths picked
// together joined by "\n", or, for nothing, a cancel; a cancel when none is
// left.
class ScriptedDialog : public win32::OpenDialog {
 public:
  std::deque<std::optional<std::wstring>> answers;
  std::vector<std::wstring> shown;  // what each showing started at

 protected:
  std::optional<std::vector<std::wstring>> Ask(HWND owner, const std::wstring& last) override;
};

// Stands in for the save dialog: gives the next answer, a path or, for
// nothing, a cancel; a cancel when none is left.
class ScriptedSaveDialog : public win32::SaveDialog {
 public:
  std::deque<std::optional<std::wstring>> answers;
  std::vector<win32::SaveKind> asked;

  std::optional<std::wstring> Ask(HWND owner, win32::SaveKind kind) override;
};

// A message box as the program asked for it.
struct MessageBoxCall {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;
};

// Records the message boxes of the form it is handed to instead of showing
// them; each is answered with OK, after `on_box` has run.
class MessageBoxRecorder {
 public:
  win32::MessageBoxFunction Function();

  std::vector<MessageBoxCall> calls;
  std::function<void()> on_box;
};

// The real form, shown, with scripted dialogs and recorded boxes (or the
// system's), over the host's files or over `files`, its runs by the time
// `clock` gives.
struct Window {
  enum class Boxes { kRecorded, kReal };
  explicit Window(fs::FileSystem& files = fs::HostFileSystem(), RunWatch::ClockFunction clock = {},
                  Boxes shown = Boxes::kRecorded);
  // Clicks Button1, the dialog answering `answer` (nothing: cancel).
  void Run(const std::optional<std::wstring>& answer);
  void Run(const std::string& utf8_path) { Run(W(utf8_path)); }
  std::vector<std::wstring> MemoLines() const { return EditLines(form.Memo1); }

  MessageBoxRecorder boxes;
  ScriptedDialog* dialog;  // owned by form
  TForm1 form;
  ScriptedSaveDialog* save_dialog;  // owned by form
};

// Delivers the messages waiting for this thread.
void ProcessMessages();

// Calls `step` on each timer tick while a modal loop runs, until it returns
// true.
class WhileModal {
 public:
  explicit WhileModal(std::function<bool()> step);
  ~WhileModal();
  WhileModal(const WhileModal&) = delete;
  WhileModal& operator=(const WhileModal&) = delete;
  bool done() const { return !step_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  static inline WhileModal* current_ = nullptr;
  std::function<bool()> step_;
  UINT_PTR timer_;
};

// The top-level dialog window of this thread with `caption`, or none.
HWND FindDialog(const std::wstring& caption);

// The file name box of a file dialog.
HWND FileNameBox(HWND dialog);

// Waits for the file dialog titled `caption`, lets `look` see it, types
// `path` (nothing: cancels) and presses OK.
std::function<bool()> AnswerFileDialog(const std::wstring& caption, std::optional<std::string> path,
                                       std::function<void(HWND)> look = nullptr);

// The clipboard's text (CF_UNICODETEXT), opened for `owner`.
std::wstring ClipboardText(HWND owner);

}  // namespace morvane::testing
