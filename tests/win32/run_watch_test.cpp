// SPDX-License-Identifier: GPL-3.0-or-later
// A run the window watches: how far it has read in the caption, Esc and a
// close that stop it with the files as they were, input dropped meanwhile,
// and maps dropped onto the window as the shell drops them.
#include <gtest/gtest.h>
#include <windows.h>
// Needs the types windows.h declares.
#include <shellapi.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "acting_files.h"
#include "memo_menu.h"
#include "memory_file_system.h"
#include "morvane/run_watch.h"
#include "test_support.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

using win32::WindowText;

// The form over `files`, whose clock its runs go by.
struct WatchedWindow {
  explicit WatchedWindow(fs::FileSystem& inner)
      : files(inner), window(files, [this] { return files.clock; }) {}
  ActingFiles files;
  Window window;
};

// Every caption the form is given while it lives, and the run's time then.
class Captions {
 public:
  Captions(HWND form, const ActingFiles& files) {
    form_ = form;
    files_ = &files;
    shown_ = &shown;
    times_ = &times;
    hook_ = ::SetWindowsHookExW(WH_CALLWNDPROC, Watch, nullptr, ::GetCurrentThreadId());
  }
  ~Captions() { ::UnhookWindowsHookEx(hook_); }
  Captions(const Captions&) = delete;
  Captions& operator=(const Captions&) = delete;

  std::vector<std::wstring> shown;
  std::vector<RunWatch::Clock::duration> times;

 private:
  static LRESULT CALLBACK Watch(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->hwnd == form_ && sent->message == WM_SETTEXT) {
      shown_->push_back(reinterpret_cast<const wchar_t*>(sent->lParam));
      times_->push_back(files_->clock - RunWatch::Clock::time_point{});
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline HWND form_;
  static inline const ActingFiles* files_;
  static inline std::vector<std::wstring>* shown_;
  static inline std::vector<RunWatch::Clock::duration>* times_;
  HHOOK hook_;
};

// The percentage in front of `caption` in `shown`; -1 when it is not there.
int PercentIn(const std::wstring& shown, const std::wstring& caption) {
  const std::wstring tail = L"% \u2014 " + caption;
  const std::size_t digits = shown.size() - std::min(shown.size(), tail.size());
  if (digits == 0 || digits > 3 || shown.compare(digits, std::wstring::npos, tail) != 0) return -1;
  for (std::size_t i = 0; i < digits; ++i) {
    if (shown[i] < L'0' || shown[i] > L'9') return -1;
  }
  return std::stoi(shown.substr(0, digits));
}

bool GpxItemGrayed(const TForm1& form) {
  const win32::UniqueMenu menu = form.CreateMemo1Menu();
  return (::GetMenuState(menu.get(), win32::kMemoSaveGpx, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

bool IsWaitCursor(HCURSOR cursor) { return cursor == ::LoadCursorW(nullptr, IDC_WAIT); }

bool Contains(const std::vector<std::wstring>& lines, const std::string& utf8) {
  for (const std::wstring& line : lines) {
    if (line.find(W(utf8)) != std::wstring::npos) return true;
  }
  return false;
}

// A long run shows each new percentage in front of the caption, from half a
// second into the run on, at most every tenth of a second, and the caption
// comes back after; a short run leaves the caption alone.
TEST(Progress, InTheCaptionDuringALongRunOnly) {
  const struct {
    std::size_t bytes;
    int step_ms;
    bool shown;
  } cases[] = {{256 * 1024, 50, true}, {256 * 1024, 1, false}, {kMap.size(), 50, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.step_ms) + " ms a read");
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), WithComments(kMap, c.bytes));
    WatchedWindow watched(fs::HostFileSystem());
    watched.files.step = std::chrono::milliseconds(c.step_ms);
    const HWND form = watched.window.form.Handle();
    const std::wstring caption = WindowText(form);
    Captions captions(form, watched.files);
    watched.window.Run(folder.File("map.mp"));
    EXPECT_EQ(watched.window.MemoLines(), RunLines("map.mp", 1));
    EXPECT_EQ(WindowText(form), caption);
    if (!c.shown) {
      EXPECT_EQ(captions.shown, std::vector<std::wstring>{});
      continue;
    }
    ASSERT_GE(captions.shown.size(), 3u);
    EXPECT_EQ(captions.shown.back(), caption);
    EXPECT_GE(captions.times.front(), RunWatch::kQuiet);
    int last = -1;
    for (std::size_t i = 0; i + 1 < captions.shown.size(); ++i) {
      const int percent = PercentIn(captions.shown[i], caption);
      EXPECT_GT(percent, last) << win32::Utf8FromWide(captions.shown[i]);
      if (i > 0) {
        EXPECT_GE(captions.times[i] - captions.times[i - 1], RunWatch::kInterval);
      }
      last = percent;
    }
    EXPECT_GE(last, 90);
  }
}

// Esc at any read of a run, with and without an earlier output: the files
// as they were, the closing lines left out, a box that says so, the
// mismatches of no run kept, and the window works on. Esc at the last read
// comes too late to stop the run.
TEST(Stop, EscapeAtEveryRead) {
  const std::string map = WithComments(kMap, 24 * 1024);
  for (const bool earlier : {false, true}) {
    for (int act_at = 1;; ++act_at) {
      SCOPED_TRACE((earlier ? "an earlier output, Esc at read " : "Esc at read ") +
                   std::to_string(act_at));
      MemoryFileSystem memory;
      memory.AddFile("/maps/map.mp", map);
      if (earlier) memory.AddFile("/maps/map.mp_out.mp", "earlier");
      const auto before = memory.Snapshot();
      WatchedWindow watched(memory);
      TForm1& form = watched.window.form;
      watched.files.act_at = act_at;
      watched.files.act = [&form] { ::PostMessageW(form.Memo1, WM_KEYDOWN, VK_ESCAPE, 0); };
      MessageBoxRecorder& boxes = watched.window.boxes;
      watched.window.Run(std::wstring(L"/maps/map.mp"));
      // A run that replaced the earlier output says where that went.
      std::vector<std::wstring> report = Report("map.mp");
      if (earlier) report.push_back(KeptAs("map.mp_out.mp.bak"));
      report.push_back(KindCounts(1, 0, 0, 1));
      if (boxes.calls.empty()) {
        EXPECT_EQ(watched.window.MemoLines(), report);
        EXPECT_GT(act_at, 2);
        break;
      }
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text, W("Проход остановлен. Ничего не записано."));
      EXPECT_EQ(boxes.calls[0].caption, L"Morvane");
      EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
      EXPECT_EQ(memory.Snapshot(), before);
      EXPECT_EQ(memory.open_files(), 0);
      EXPECT_FALSE(Contains(watched.window.MemoLines(), "Найдено несовпадений"));
      EXPECT_TRUE(GpxItemGrayed(form));
      EXPECT_FALSE(IsWaitCursor(::GetCursor()));
      watched.files.act = nullptr;
      ::SetWindowTextW(form.Memo1, L"");
      watched.window.Run(std::wstring(L"/maps/map.mp"));
      EXPECT_EQ(watched.window.MemoLines(), report);
      EXPECT_FALSE(GpxItemGrayed(form));
      ASSERT_LT(act_at, 20);
    }
  }
}

// Closing the window during a run, in any of the ways a user closes it,
// stops the run; the window closes once the run has unwound, with no box.
TEST(Stop, CloseDuringARun) {
  const struct {
    const char* way;
    std::function<void(const TForm1&)> close;
  } cases[] = {
      {"WM_CLOSE", [](const TForm1& form) { ::PostMessageW(form.Handle(), WM_CLOSE, 0, 0); }},
      {"the close button",
       [](const TForm1& form) { ::PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4",
       [](const TForm1& form) {
         ::PostMessageW(form.Memo1, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1) << 29);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    MemoryFileSystem memory;
    memory.AddFile("/maps/map.mp", WithComments(kMap, 24 * 1024));
    const auto before = memory.Snapshot();
    WatchedWindow watched(memory);
    const TForm1& form = watched.window.form;
    watched.files.act_at = 2;
    watched.files.act = [&] { c.close(form); };
    MessageBoxRecorder& boxes = watched.window.boxes;
    watched.window.Run(std::wstring(L"/maps/map.mp"));
    EXPECT_NE(form.Handle(), nullptr) << "closed before the run unwound";
    ProcessMessages();
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(memory.Snapshot(), before);
    EXPECT_EQ(memory.open_files(), 0);
  }
}

// Sends the form WM_DROPFILES for `paths`, as the shell sends it.
void DropFiles(HWND form, const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& path : paths) names += path + L'\0';
  names += L'\0';
  const std::size_t bytes = names.size() * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, names.data(), bytes);
  ::GlobalUnlock(memory);
  ::SendMessageW(form, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);  // frees it
}

// Input to the form during a run does not reach it: a click on CheckBox1,
// typing, another drop. The wait cursor stays over every control, and a
// WM_QUIT taken meanwhile is there for the message loop after the run.
TEST(Stop, InputDuringARunIsDropped) {
  MemoryFileSystem memory;
  memory.AddFile("/maps/map.mp", WithComments(kMap, 24 * 1024));
  memory.AddFile("/maps/b.mp", kMap);
  WatchedWindow watched(memory);
  const TForm1& form = watched.window.form;
  bool waiting = false;
  watched.files.act_at = 2;
  watched.files.act = [&] {
    ::PostMessageW(form.CheckBox1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageW(form.CheckBox1, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::PostMessageW(form.Memo1, WM_CHAR, L'x', 1);
    DropFiles(form.Handle(), {L"/maps/b.mp"});
    ::PostQuitMessage(7);
    ::SendMessageW(form.Memo1, WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Memo1),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    waiting = IsWaitCursor(::GetCursor());
  };
  watched.window.Run(std::wstring(L"/maps/map.mp"));
  MSG quit;
  ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
  ProcessMessages();
  EXPECT_TRUE(waiting);
  EXPECT_EQ(::SendMessageW(form.CheckBox1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(watched.window.MemoLines(), RunLines("map.mp", 1));
}

// Maps dropped onto the window run once the drop has ended, each in turn,
// named when there are several; a missing one fails with its box naming
// it, a folder is not a file, an output of another map dropped is
// skipped, and the next runs.
TEST(Drops, RunEachMapInTurn) {
  ScratchFolder folder;
  WriteBytes(folder.File("a.mp"), kMap);
  WriteBytes(folder.File("b.mp"), kMap);
  std::filesystem::create_directory(PathFromUtf8(folder.File("folder")));
  Window window;
  MessageBoxRecorder& boxes = window.boxes;
  const HWND form = window.form.Handle();
  EXPECT_NE(::GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  const std::wstring a = W(folder.File("a.mp")), b = W(folder.File("b.mp"));
  const std::wstring missing = W(folder.File("missing.mp")), dir = W(folder.File("folder"));

  DropFiles(form, {a});
  EXPECT_EQ(WindowText(window.form.Memo1), L"") << "ran while the drop went on";
  ProcessMessages();
  EXPECT_EQ(window.MemoLines(), RunLines("a.mp"));
  EXPECT_TRUE(boxes.calls.empty());

  ::SetWindowTextW(window.form.Memo1, L"");
  WriteBytes(folder.File("a.mp_out.mp"), kMap);
  DropFiles(form, {a, missing, dir, a + L"_out.mp", b});
  ProcessMessages();
  std::vector<std::wstring> expected{L"==> " + a + L" <=="};
  for (const std::wstring& line : Report("a.mp")) expected.push_back(line);
  for (const std::wstring& line :
       {std::wstring(), L"==> " + missing + L" <==",
        W("Пропущен файл ") + a + W("_out.mp: это файл результата карты ") + a + L".",
        std::wstring(), L"==> " + b + L" <=="}) {
    expected.push_back(line);
  }
  for (const std::wstring& line : Report("b.mp")) expected.push_back(line);
  for (const std::wstring& line :
       {std::wstring(), W("Итог по картам (3):"), a + W(": Найдено несовпадений: 1"),
        missing + W(": ошибка: File not found."), b + W(": Найдено несовпадений: 1")}) {
    expected.push_back(line);
  }
  expected.push_back(KindCounts(2, 0, 0));
  EXPECT_EQ(window.MemoLines(), expected);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, L"No maps (.mp, .mp.gz) in this folder.\n" + dir);
  EXPECT_EQ(boxes.calls[1].text, L"File not found.\n" + missing);
  for (const MessageBoxCall& call : boxes.calls) {
    EXPECT_EQ(call.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(call.caption, L"Morvane");
    EXPECT_EQ(call.owner, form);
  }
  EXPECT_EQ(folder.Listing(), "a.mp a.mp_out.mp b.mp folder");
}

// A dropped folder runs every map in and below it in name order, not the
// tool's own files, and ends with a summary; a file that is no map is read,
// and a box says so after the run. The dialog takes several maps at once.
TEST(Drops, AFolderRunsItsMaps) {
  ScratchFolder folder;
  std::filesystem::create_directories(PathFromUtf8(folder.File("set\\sub")));
  WriteBytes(folder.File("set\\b.mp"), kMap);
  WriteBytes(folder.File("set\\A.MP.GZ"), kMap);
  WriteBytes(folder.File("set\\b.mp_out.mp"), kMap);
  WriteBytes(folder.File("set\\b.mp_out.mp.bak"), kMap);
  WriteBytes(folder.File("set\\sub\\Карта.mp"), kMap);
  WriteBytes(folder.File("set\\photo.mp"), std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11));
  Window window;
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  const std::wstring set = W(folder.File("set"));
  DropFiles(window.form.Handle(), {set});
  ProcessMessages();
  std::vector<std::wstring> lines = window.MemoLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines.front(), L"==> " + set + L"\\A.MP.GZ <==");
  EXPECT_EQ(std::vector<std::wstring>(lines.end() - 6, lines.end()),
            (std::vector<std::wstring>{
                W("Итог по картам (4):"), set + W("\\A.MP.GZ: Найдено несовпадений: 1"),
                set + W("\\b.mp: Найдено несовпадений: 1"),
                set + W("\\photo.mp: Найдено несовпадений: 0"),
                set + W("\\sub\\Карта.mp: Найдено несовпадений: 1"), KindCounts(3, 0, 0)}));
  ASSERT_EQ(window.boxes.calls.size(), 1u);
  EXPECT_EQ(window.boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(window.boxes.calls[0].text,
            W("Файл не похож на карту польского формата (в нём нет строк [IMG ID], [POLYLINE], "
              "[END] или есть нулевые байты), но прочитан как карта.\n") +
                set + L"\\photo.mp");

  ::SetWindowTextW(window.form.Memo1, L"");
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_UNCHECKED, 0);
  window.Run(set + L"\\b.mp\n" + set + L"\\sub\\Карта.mp");
  lines = window.MemoLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), L"==> " + set + L"\\b.mp <==");
  EXPECT_EQ(std::vector<std::wstring>(lines.end() - 4, lines.end()),
            (std::vector<std::wstring>{
                W("Итог по картам (2):"),
                set + W("\\b.mp: Найдено несовпадений: 1, добавлено адресов: 1"),
                set + W("\\sub\\Карта.mp: Найдено несовпадений: 1, добавлено адресов: 1"),
                KindCounts(2, 0, 0, 2)}));
  window.Run(std::nullopt);
  EXPECT_EQ(window.dialog->shown, (std::vector<std::wstring>{L"", set + L"\\b.mp"}));
}

// Closing the window while a dropped map's box shows: the maps after it
// write nothing, and the window closes once the box is answered.
TEST(Drops, CloseWhileABoxShows) {
  ScratchFolder folder;
  WriteBytes(folder.File("a.mp"), kMap);
  Window window;
  const HWND form = window.form.Handle();
  window.boxes.on_box = [form] { ::SendMessageW(form, WM_CLOSE, 0, 0); };
  const std::wstring missing = W(folder.File("missing.mp"));
  DropFiles(form, {missing, W(folder.File("a.mp"))});
  ProcessMessages();
  ASSERT_EQ(window.boxes.calls.size(), 1u);
  EXPECT_EQ(window.boxes.calls[0].text, L"File not found.\n" + missing);
  EXPECT_EQ(window.form.Handle(), nullptr);
  EXPECT_EQ(folder.Listing(), "a.mp");
}

}  // namespace
}  // namespace morvane::testing
