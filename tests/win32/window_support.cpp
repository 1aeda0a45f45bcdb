// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_support.h"

#include "test_support.h"
#include "text.h"

namespace morvane::testing {

std::wstring W(const std::string& utf8) { return win32::WideFromUtf8(utf8); }

// Each line ends in CRLF; the map holds two POLYLINE sections.
const std::string kMap =
    Cp("[POLYLINE]\r\nType=0x6\r\nLabel=проспект Победы\r\nData0=(55.7,37.6)\r\n[END]\r\n\r\n"
       "[POLYLINE]\r\nType=0x2\r\nLabel=улица Садовая\r\nStreetDesc=Садовая\r\n"
       "Data0=(55.8,37.5)\r\n[END]\r\n");

std::vector<std::wstring> Report(const std::string& name) {
  // Four lines: one mismatch with its coordinates, the count, a blank line, and the note naming
  // the output, e.g. Report("a.mp") names a.mp_out.mp.
  return {W("Садовая Координати: (55.8,37.5)"), W("Найдено несовпадений: 1"), L"",
          W("Полученый файл результата " + name +
            "_out.mp необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция "
            "вернет строкам правильное местоположение. ")};
}

std::wstring KindCounts(int same, int typo, int different, int added) {
  std::string line = "Несовпадения по видам: одинаковы при чтении — " + std::to_string(same) +
                     ", похоже на опечатку — " + std::to_string(typo) + ", различны — " +
                     std::to_string(different) + ".";
  // The default -1 leaves the address count off, giving the line of a scan; KindCounts(1, 0, 0, 1)
  // ends with the count of one address added.
  if (added >= 0) line += " Добавлено адресов: " + std::to_string(added) + ".";
  return W(line);
}

std::vector<std::wstring> RunLines(const std::string& name, int added) {
  std::vector<std::wstring> lines = Report(name);
  // kMap yields one mismatch, found the same on reading, hence the fixed 1, 0, 0.
  lines.push_back(KindCounts(1, 0, 0, added));
  return lines;
}

std::wstring KeptAs(const std::string& backup) {
  return W("Прежний файл результата сохранён как " + backup + ".");
}

std::vector<std::wstring> EditLines(HWND edit) {
  const std::wstring text = win32::WindowText(edit);
  std::vector<std::wstring> lines;
  // Without this, empty text would give one empty line rather than none.
  if (text.empty()) return lines;
  // Splits on CRLF; a trailing CRLF leaves a last empty line, e.g. "a\r\nb\r\n" gives {"a", "b",
  // ""}. On the last piece `end` is npos, and substr takes the rest.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(L"\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::wstring::npos) return lines;
    start = end + 2;
  }
}

std::optional<std::vector<std::wstring>> ScriptedDialog::Ask(HWND, const std::wstring& last) {
  // Recorded before any answer is taken, so the showings are counted even when the dialog is
  // cancelled.
  shown.push_back(last);
  if (answers.empty()) return std::nullopt;
  const std::optional<std::wstring> answer = answers.front();
  answers.pop_front();
  if (!answer) return std::nullopt;
  std::vector<std::wstring> paths;
  std::size_t from = 0;
  // Each "\n" ends one path and the text after the last is the final one: "x\ny" gives {"x", "y"},
  // and "" gives {""}.
  for (std::size_t end; (end = answer->find(L'\n', from)) != std::wstring::npos; from = end + 1) {
    paths.push_back(answer->substr(from, end - from));
  }
  paths.push_back(answer->substr(from));
  return paths;
}

std::optional<std::wstring> ScriptedSaveDialog::Ask(HWND, win32::SaveKind kind) {
  // The kind is recorded even when no answer is left and the result is a cancel.
  asked.push_back(kind);
  if (answers.empty()) return std::nullopt;
  std::optional<std::wstring> answer = answers.front();
  answers.pop_front();
  return answer;
}

win32::MessageBoxFunction MessageBoxRecorder::Function() {
  // The lambda keeps `this`, so the recorder must outlive the form using it.
  return [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    calls.push_back({owner, text, caption, type});
    if (on_box) on_box();
    return IDOK;
  };
}

// Members are built in declaration order: `boxes` exists before `form` takes its function, and
// `dialog` is allocated before the form takes ownership of it.
Window::Window(fs::FileSystem& files, RunWatch::ClockFunction clock, Boxes shown)
    : dialog(new ScriptedDialog),
      form(std::unique_ptr<win32::OpenDialog>(dialog), files, std::move(clock),
           shown == Boxes::kReal ? win32::SystemMessageBox : boxes.Function()),
      save_dialog(new ScriptedSaveDialog) {
  // The form owns the save dialog from here on, and `save_dialog` stays as an unowned handle for
  // the test.
  form.SaveDialog1.reset(save_dialog);
  form.Show(SW_SHOWNORMAL);
  ::SetForegroundWindow(form.Handle());
  // Handles the show and activation messages before the test begins.
  ProcessMessages();
}

void Window::Run(const std::optional<std::wstring>& answer) {
  // Queued before the click, because the click handler asks the dialog at once; SendMessage runs
  // that handler before Run returns.
  dialog->answers.push_back(answer);
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
}

void ProcessMessages() {
  MSG message;
  // Stops as soon as the queue is empty, without waiting; messages posted while dispatching are
  // handled in the same call.
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

WhileModal::WhileModal(std::function<bool()> step) : step_(std::move(step)) {
  // Only one instance is reachable from the static Tick, so a second one replaces the first.
  current_ = this;
  // A thread timer with no window is delivered by whichever loop dispatches messages, including a
  // dialog's modal loop.
  timer_ = ::SetTimer(nullptr, 0, 50, Tick);
}

WhileModal::~WhileModal() {
  ::KillTimer(nullptr, timer_);
  current_ = nullptr;
}

void CALLBACK WhileModal::Tick(HWND, UINT, UINT_PTR, DWORD) {
  // Cleared once it returns true, so done() turns true and no further calls follow.
  if (current_ != nullptr && current_->step_ && current_->step_()) current_->step_ = nullptr;
}

HWND FindDialog(const std::wstring& caption) {
  struct Search {
    std::wstring caption;
    HWND found = nullptr;
  } search{caption};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t name[16];
        ::GetClassNameW(window, name, 16);
        // "#32770" is the dialog class, and a 16-character buffer holds it.
        if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window) &&
            win32::WindowText(window) == search->caption) {
          search->found = window;
          // Stops the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FileNameBox(HWND dialog) {
  constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
  // Prefers the Edit inside the combo, then the combo itself, then the other control.
  if (const HWND combo = ::GetDlgItem(dialog, kFileNameCombo)) {
    if (const HWND edit = ::FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
    return combo;
  }
  return ::GetDlgItem(dialog, kFileNameEdit);
}

std::function<bool()> AnswerFileDialog(const std::wstring& caption, std::optional<std::string> path,
                                       std::function<void(HWND)> look) {
  return [caption, path, look] {
    const HWND dialog = FindDialog(caption);
    // Returning false keeps WhileModal ticking until the dialog appears.
    if (dialog == nullptr) return false;
    if (look) look(dialog);
    if (!path) {
      ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return true;
    }
    ::SetWindowTextW(FileNameBox(dialog), W(*path).c_str());
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    return true;
  };
}

std::wstring ClipboardText(HWND owner) {
  // The marker text makes a failed open show up plainly in a comparison.
  if (!::OpenClipboard(owner)) return L"(the clipboard did not open)";
  std::wstring text;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    // Copied before the unlock, since the handle stays the clipboard's.
    text = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

}  // namespace morvane::testing
