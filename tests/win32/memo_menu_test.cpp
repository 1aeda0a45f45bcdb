// SPDX-License-Identifier: GPL-3.0-or-later
// Memo1's context menu: its items and their states, the edit commands, and
// saving the report and the mismatches, with the save dialog behind its
// seam, then once through the real popup and the real save dialog.
#include "memo_menu.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gpx_file.h"
#include "memory_file_system.h"
#include "morvane/mismatch_list.h"
#include "test_support.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

using namespace win32;  // the menu's commands

constexpr UINT kAllCommands[] = {kMemoUndo,       kMemoCut,     kMemoCopy,
                                 kMemoPaste,      kMemoDelete,  kMemoSelectAll,
                                 kMemoSaveReport, kMemoSaveGpx, kMemoShowList};

// A street whose address is its label: no mismatches.
const std::string kNoMismatch =
    Cp("[POLYLINE]\r\nType=0x2\r\nLabel=Садовая\r\nStreetDesc=Садовая\r\nData0=(55.8,37.5)\r\n"
       "[END]\r\n");

std::string U(const std::wstring& wide) { return Utf8FromWide(wide); }

// Puts `text` on the clipboard for `owner`; nothing: empties it.
void SetClipboard(HWND owner, const std::optional<std::wstring>& text) {
  ASSERT_TRUE(::OpenClipboard(owner));
  ::EmptyClipboard();
  if (text) {
    const std::size_t bytes = (text->size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(memory), text->c_str(), bytes);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
  }
  ::CloseClipboard();
}

std::wstring SelectedText(HWND edit) {
  DWORD start = 0, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return WindowText(edit).substr(start, end - start);
}

// A menu's items as "text", "-" for a separator.
std::vector<std::wstring> MenuItems(HMENU menu) {
  std::vector<std::wstring> items;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = L"";
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    const bool separator = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR;
    items.push_back(separator ? L"-" : text);
  }
  return items;
}

// What GpxFile writes for a list of `map` holding kMap's mismatch or none.
std::string GpxOf(const std::string& map, bool mismatch) {
  MismatchList list;
  list.StartMap(map);
  if (mismatch) list.Add("Садовая", "улица Садовая", "(55.8,37.5)", NameKind::kSame);
  MemoryFileSystem files;
  GpxFile gpx;
  gpx.Open(files, "/maps/m.gpx");
  gpx.WriteAndClose(list);
  return files.Bytes("/maps/m.gpx");
}

// The real form over files in memory holding kMap and kNoMismatch; its runs
// only scan, so that they write nothing and a fault hits the saving.
struct MenuWindow {
  MenuWindow() {
    files.AddFile("/maps/map.mp", kMap);
    files.AddFile("/maps/none.mp", kNoMismatch);
    ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
    SetClipboard(window.form.Handle(), std::nullopt);
  }
  HWND memo() const { return window.form.Memo1; }
  void Scan(const std::string& path) { window.Run(W(path)); }
  // The item chosen, as the menu sends it.
  void Choose(UINT command) {
    ::SendMessageW(window.form.Handle(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
  }
  void Save(UINT command, const std::string& path) {
    window.save_dialog->answers.push_back(W(path));
    Choose(command);
  }
  void SetText(const std::string& utf8) { ::SetWindowTextW(memo(), W(utf8).c_str()); }
  void Select(int start, int end) { ::SendMessageW(memo(), EM_SETSEL, start, end); }
  // Replaces the selection as typing does, to be undone.
  void Type(const std::string& utf8) {
    ::SendMessageW(memo(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(utf8).c_str()));
  }
  std::vector<UINT> Enabled() const {
    const UniqueMenu menu = window.form.CreateMemo1Menu();
    std::vector<UINT> enabled;
    for (const UINT command : kAllCommands) {
      if (!(::GetMenuState(menu.get(), command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
        enabled.push_back(command);
    }
    return enabled;
  }

  MemoryFileSystem files;
  Window window{files};
  MessageBoxRecorder& boxes = window.boxes;
};

struct Memo1Menu : ::testing::Test, MenuWindow {};

TEST_F(Memo1Menu, ItemsInOrder) {
  const UniqueMenu menu = window.form.CreateMemo1Menu();
  EXPECT_EQ(MenuItems(menu.get()),
            (std::vector<std::wstring>{
                W("&Отменить"), L"-", W("Вы&резать"), W("&Копировать"), W("Вст&авить"),
                W("&Удалить"), L"-", W("Выделить &все"), L"-", W("Сохранить отчёт как…"),
                W("Сохранить несовпадения в GPX…"), L"-", W("Показать &списком…\tCtrl+L"), L"-",
                W("Скрывать одинаковые при чтении")}));
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu.get()); ++i)
    ids.push_back(::GetMenuItemID(menu.get(), i));
  EXPECT_EQ(ids, (std::vector<UINT>{kMemoUndo, 0, kMemoCut, kMemoCopy, kMemoPaste, kMemoDelete, 0,
                                    kMemoSelectAll, 0, kMemoSaveReport, kMemoSaveGpx, 0,
                                    kMemoShowList, 0, kMemoHideSame}));
}

TEST(Memo1MenuStates, FollowTheMemoTheClipboardAndTheRuns) {
  const struct {
    const char* what;
    std::function<void(MenuWindow&)> set_up;
    std::vector<UINT> enabled;
  } cases[] = {
      {"a new window", [](MenuWindow&) {}, {kMemoSelectAll, kMemoSaveReport}},
      {"a selection",
       [](MenuWindow& w) {
         w.SetText("улица");
         w.Select(1, 3);
       },
       {kMemoCut, kMemoCopy, kMemoDelete, kMemoSelectAll, kMemoSaveReport}},
      {"typing", [](MenuWindow& w) { w.Type("у"); }, {kMemoUndo, kMemoSelectAll, kMemoSaveReport}},
      {"text on the clipboard",
       [](MenuWindow& w) { SetClipboard(w.window.form.Handle(), W("улица")); },
       {kMemoPaste, kMemoSelectAll, kMemoSaveReport}},
      {"a run",
       [](MenuWindow& w) { w.Scan("/maps/map.mp"); },
       {kMemoSelectAll, kMemoSaveReport, kMemoSaveGpx, kMemoShowList}},
      {"a run without mismatches",
       [](MenuWindow& w) { w.Scan("/maps/none.mp"); },
       {kMemoSelectAll, kMemoSaveReport, kMemoSaveGpx, kMemoShowList}},
      {"a run that failed",
       [](MenuWindow& w) { w.Scan("/maps/missing.mp"); },
       {kMemoSelectAll, kMemoSaveReport}},
      {"a run, then one that failed",
       [](MenuWindow& w) {
         w.Scan("/maps/map.mp");
         w.Scan("/maps/missing.mp");
       },
       {kMemoSelectAll, kMemoSaveReport}},
  };
  for (const auto& c : cases) {
    MenuWindow w;
    c.set_up(w);
    EXPECT_EQ(w.Enabled(), c.enabled) << c.what;
  }
}

TEST_F(Memo1Menu, EditCommandsDoWhatTheySay) {
  const struct {
    UINT command;
    int start, end;         // the selection in "abc def"
    const char* typed;      // then typed over it, or nothing
    const char* clipboard;  // before
    const char *text, *clipboard_after;
    const char* selected;  // nothing: not the command's business
  } cases[] = {
      {kMemoSelectAll, 2, 2, nullptr, "", "abc def", "", "abc def"},
      {kMemoCopy, 0, 3, nullptr, "", "abc def", "abc", "abc"},
      {kMemoCut, 0, 4, nullptr, "", "def", "abc ", ""},
      {kMemoPaste, 4, 7, nullptr, "улица", "abc улица", "улица", ""},
      {kMemoDelete, 3, 7, nullptr, "keep", "abc", "keep", ""},
      {kMemoUndo, 4, 7, "ghi", "", "abc def", "", nullptr},
  };
  for (const auto& c : cases) {
    SetText("abc def");
    Select(c.start, c.end);
    if (c.typed != nullptr) Type(c.typed);
    SetClipboard(window.form.Handle(), W(c.clipboard));
    Choose(c.command);
    EXPECT_EQ(U(WindowText(memo())), c.text) << c.command;
    EXPECT_EQ(U(ClipboardText(window.form.Handle())), c.clipboard_after) << c.command;
    if (c.selected != nullptr) {
      EXPECT_EQ(U(SelectedText(memo())), c.selected) << c.command;
    }
  }
  EXPECT_TRUE(boxes.calls.empty());
}

// Memo1's text as the user left it, in UTF-8 with a byte order mark and
// CR LF, for Notepad.
TEST_F(Memo1Menu, SavesTheReportAsEdited) {
  Scan("/maps/map.mp");
  Select(0, 0);
  Type("Проверено 𝄞: ");
  Save(kMemoSaveReport, "/maps/report.txt");
  std::vector<std::wstring> lines = RunLines("map.mp");
  lines[0] = W("Проверено 𝄞: ") + lines[0];
  std::string expected = "\xEF\xBB\xBF";
  for (const std::wstring& line : lines) expected += U(line) + "\r\n";
  EXPECT_EQ(files.Bytes("/maps/report.txt"), expected);
  EXPECT_EQ(window.save_dialog->asked, std::vector<SaveKind>{SaveKind::kReport});
  EXPECT_TRUE(boxes.calls.empty());
}

// The mismatches of the last run, each named by its map: after a drop of
// two maps, both maps'; after a run that failed, none. A map of the run is
// not overwritten with them.
TEST(Memo1MenuGpx, SavesTheMismatchesOfTheLastRun) {
  const struct {
    std::vector<const char*> runs;
    const char* map;  // of the mismatches saved
    bool mismatch;
  } cases[] = {
      {{"/maps/map.mp"}, "map.mp", true},
      {{"/maps/none.mp"}, "none.mp", false},
      {{"/maps/none.mp", "/maps/map.mp"}, "map.mp", true},
      {{"/maps/map.mp", "/maps/none.mp"}, "none.mp", false},
  };
  for (const auto& c : cases) {
    MenuWindow w;
    for (const char* map : c.runs) w.Scan(map);
    w.Save(kMemoSaveGpx, "/maps/m.gpx");
    EXPECT_EQ(w.files.Bytes("/maps/m.gpx"), GpxOf(c.map, c.mismatch)) << c.runs.back();
    EXPECT_EQ(w.window.save_dialog->asked, std::vector<SaveKind>{SaveKind::kGpx});
  }
  MenuWindow w;
  w.files.AddFile("/maps/other.mp", kMap);
  w.window.form.RunDropped({L"/maps/map.mp", L"/maps/other.mp"});
  w.Save(kMemoSaveGpx, "/maps/m.gpx");
  const std::string& gpx = w.files.Bytes("/maps/m.gpx");
  EXPECT_NE(gpx.find(R"(<wpt lat="55.8" lon="37.5">)"), std::string::npos) << gpx;
  EXPECT_NE(gpx.find("<name>Садовая</name>"), std::string::npos) << gpx;
  EXPECT_NE(gpx.find("(map.mp)"), std::string::npos) << gpx;
  EXPECT_NE(gpx.find("(other.mp)"), std::string::npos) << gpx;
  w.Save(kMemoSaveGpx, "/maps/other.mp");
  ASSERT_EQ(w.boxes.calls.size(), 1u);
  EXPECT_EQ(w.boxes.calls[0].text,
            W("Файл GPX не записан: это карта последнего прохода.\n") + L"/maps/other.mp");
  EXPECT_EQ(w.files.Bytes("/maps/other.mp"), kMap);
}

// The check item, off at first, hides the mismatches that read the same
// from the next run's report and from the GPX file it saves; off again,
// they are back.
TEST(Memo1MenuHideSame, HidesSameLinesInTheNextRun) {
  MenuWindow w;
  w.files.AddFile("/maps/two.mp",
                  kMap + Cp("[POLYLINE]\r\nType=0x2\r\nLabel=Пушкина\r\nStreetDesc=Ленина\r\n"
                            "Data0=(55.9,37.4)\r\n[END]\r\n"));
  const auto checked = [&w] {
    const UniqueMenu menu = w.window.form.CreateMemo1Menu();
    return (::GetMenuState(menu.get(), kMemoHideSame, MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  EXPECT_FALSE(checked());
  w.Choose(kMemoHideSame);
  EXPECT_TRUE(checked());
  w.Scan("/maps/two.mp");
  const std::vector<std::wstring> closing = Report("two.mp");
  EXPECT_EQ(
      w.window.MemoLines(),
      (std::vector<std::wstring>{W("Ленина Координати: (55.9,37.4)"), W("Найдено несовпадений: 1"),
                                 W("Скрыто несовпадений: 1 (одинаковы при чтении: 1)"), closing[2],
                                 closing[3], KindCounts(1, 0, 1)}));
  w.Save(kMemoSaveGpx, "/maps/m.gpx");
  const std::string gpx = w.files.Bytes("/maps/m.gpx");
  EXPECT_EQ(gpx.find("Садовая"), std::string::npos) << gpx;
  EXPECT_NE(gpx.find("<name>Ленина</name>"), std::string::npos) << gpx;
  w.Choose(kMemoHideSame);
  EXPECT_FALSE(checked());
  w.SetText("");
  w.Scan("/maps/two.mp");
  EXPECT_EQ(w.window.MemoLines().at(2), W("Найдено несовпадений: 2"));
}

// A mismatch whose coordinates do not read as points is left out of the
// file, and the window says how many were.
TEST(Memo1MenuGpx, MismatchesWithoutPointsAreCounted) {
  MenuWindow w;
  w.files.AddFile("/maps/broken.mp",
                  Cp("[POLYLINE]\r\nType=0x2\r\nLabel=Садовая\r\nStreetDesc=улица Садовая\r\n"
                     "Data0=(155.8,37.5)\r\n[END]\r\n"));
  w.Scan("/maps/broken.mp");
  ASSERT_TRUE(w.boxes.calls.empty());
  w.Save(kMemoSaveGpx, "/maps/m.gpx");
  EXPECT_EQ(w.files.Bytes("/maps/m.gpx").find("<wpt"), std::string::npos);
  ASSERT_EQ(w.boxes.calls.size(), 1u);
  EXPECT_EQ(w.boxes.calls[0].text, W("Несовпадений без координат, не записанных в GPX: 1"));
  EXPECT_EQ(w.boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

// A cancel does nothing; a failure shows the error box, and Memo1, the
// mismatches kept and an earlier file stay as they were.
TEST(Memo1MenuSaving, CancelOrFailureLosesNothing) {
  const struct {
    UINT command;
    std::optional<Fault> fault;  // nothing: the user cancels
    const wchar_t* box;
  } cases[] = {
      {kMemoSaveReport, std::nullopt, nullptr},
      {kMemoSaveGpx, std::nullopt, nullptr},
      {kMemoSaveReport, Fault{Call::kWriteAll, 1, 112}, L"I/O error 112."},
      {kMemoSaveGpx, Fault{Call::kWriteAll, 1, 112}, L"I/O error 112."},
      {kMemoSaveGpx, Fault{Call::kOpenForWriting, 1, 5}, L"File access denied."},
      {kMemoSaveReport, Fault{Call::kRename, 1, 5}, L"File access denied."},
  };
  for (const auto& c : cases) {
    MenuWindow w;
    w.Scan("/maps/map.mp");
    w.files.AddFile("/maps/out", "earlier");
    const std::wstring memo = WindowText(w.memo());
    const auto before = w.files.Snapshot();
    if (c.fault) {
      w.files.FailAt(*c.fault);
      w.window.save_dialog->answers.push_back(L"/maps/out");
    }
    w.Choose(c.command);
    if (c.box == nullptr) {
      EXPECT_TRUE(w.boxes.calls.empty()) << c.command;
    } else {
      ASSERT_EQ(w.boxes.calls.size(), 1u) << c.command;
      EXPECT_EQ(w.boxes.calls[0].text, std::wstring(c.box) + L"\n/maps/out");
      EXPECT_EQ(w.boxes.calls[0].owner, w.window.form.Handle());
    }
    EXPECT_EQ(w.window.save_dialog->asked.size(), 1u);
    EXPECT_EQ(WindowText(w.memo()), memo);
    EXPECT_EQ(w.files.Snapshot(), before) << c.command;
    EXPECT_EQ(w.files.open_files(), 0);
    // The next try saves what the failed one would have.
    w.Save(c.command, "/maps/out");
    EXPECT_EQ(w.files.Bytes("/maps/out").substr(0, 3),
              c.command == kMemoSaveGpx ? "<?x" : "\xEF\xBB\xBF");
  }
}

// What the hook saw of the menus this thread opened.
struct MenusSeen {
  std::vector<std::vector<std::wstring>> items;  // of each menu opened
};
MenusSeen* menus_seen = nullptr;

LRESULT CALLBACK WatchMenus(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && sent->message == WM_INITMENUPOPUP && menus_seen != nullptr)
    menus_seen->items.push_back(MenuItems(reinterpret_cast<HMENU>(sent->wParam)));
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

// The open popup menu's window, or none.
HWND PopupMenuWindow() {
  const HWND popup = ::FindWindowW(L"#32768", nullptr);
  return popup != nullptr && ::IsWindowVisible(popup) ? popup : nullptr;
}

// WM_CONTEXTMENU to Memo1 opens the window's own menu: at the mouse, below
// the caret for the keyboard, its items chosen by their letters; the scroll
// bars do not open it.
TEST(RealBoxes, Memo1Menu) {
  MenuWindow w;
  w.SetText("abc def");
  RECT client;
  ::GetClientRect(w.memo(), &client);
  ::MapWindowPoints(w.memo(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  const POINT middle{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  RECT outer;
  ::GetWindowRect(w.memo(), &outer);
  const POINT scroll_bar{outer.right - 4, middle.y};
  const struct {
    const char* what;
    LPARAM at;
    wchar_t key;  // chooses an item; 0: closes the menu
    bool ours;
  } cases[] = {
      {"the mouse", MAKELPARAM(middle.x, middle.y), 0, true},
      {"the keyboard", MAKELPARAM(-1, -1), 0, true},
      {"a letter", MAKELPARAM(middle.x, middle.y), L'в', true},
      {"the scroll bar", MAKELPARAM(scroll_bar.x, scroll_bar.y), 0, false},
  };
  const HHOOK hook =
      ::SetWindowsHookExW(WH_CALLWNDPROC, WatchMenus, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  for (const auto& c : cases) {
    MenusSeen seen;
    menus_seen = &seen;
    w.Select(0, 0);
    RECT place{};
    WhileModal close([&] {
      const HWND popup = PopupMenuWindow();
      if (popup == nullptr) return false;
      ::GetWindowRect(popup, &place);
      if (c.key != 0) {
        ::PostMessageW(popup, WM_CHAR, c.key, 0);
      } else {
        ::EndMenu();
      }
      return true;
    });
    ::SendMessageW(w.memo(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.memo()), c.at);
    ProcessMessages();
    menus_seen = nullptr;
    const bool ours =
        seen.items.size() == 1 && seen.items[0] == MenuItems(w.window.form.CreateMemo1Menu().get());
    EXPECT_EQ(ours, c.ours) << c.what;
    if (!c.ours) continue;
    EXPECT_TRUE(close.done()) << c.what;
    const POINT corner{place.left, place.top};
    if (c.at == MAKELPARAM(-1, -1)) {
      EXPECT_TRUE(::PtInRect(&client, corner)) << corner.x << "," << corner.y;
    } else {
      EXPECT_EQ(corner.x, middle.x) << c.what;
      EXPECT_EQ(corner.y, middle.y) << c.what;
    }
    EXPECT_EQ(::GetFocus(), w.memo()) << c.what;
    EXPECT_EQ(U(SelectedText(w.memo())), c.key != 0 ? "abc def" : "") << c.what;
  }
  ::UnhookWindowsHookEx(hook);
}

// The texts of a combo box's items.
std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<std::size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    items.push_back(text);
  }
  return items;
}

// The real save dialog: its filters, a name typed without extension gets
// the default one, and the file is written.
TEST(RealBoxes, SaveDialog) {
  ScratchFolder folder;
  WriteBytes(folder.File("map.mp"), kMap);
  Window window;
  MessageBoxRecorder& boxes = window.boxes;
  window.form.SaveDialog1 = std::make_unique<SaveDialog>();
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  window.Run(folder.File("map.mp"));
  const struct {
    UINT command;
    const char* typed;
    const char* written;
    std::vector<std::wstring> filters;
    std::string starts;
  } cases[] = {
      {kMemoSaveReport,
       "report",
       "report.txt",
       {W("Текст (*.txt)"), W("Все файлы (*.*)")},
       "\xEF\xBB\xBF" + U(Report("map.mp")[0]) + "\r\n"},
      {kMemoSaveGpx,
       "m",
       "m.gpx",
       {W("Файлы GPX (*.gpx)"), W("Все файлы (*.*)")},
       GpxOf("map.mp", true)},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> filters;
    WhileModal answer(AnswerFileDialog(L"Save As", folder.File(c.typed), [&](HWND dialog) {
      constexpr int kFileTypeCombo = 0x470;
      filters = ComboItems(::GetDlgItem(dialog, kFileTypeCombo));
    }));
    ::SendMessageW(window.form.Handle(), WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    ASSERT_TRUE(answer.done()) << c.typed;
    EXPECT_EQ(filters, c.filters);
    EXPECT_EQ(ReadBytes(folder.File(c.written)).substr(0, c.starts.size()), c.starts);
  }
  // The list's CSV button asks through the same dialog.
  window.form.ShowList();
  std::vector<std::wstring> filters;
  WhileModal answer(AnswerFileDialog(L"Save As", folder.File("rows"), [&](HWND dialog) {
    constexpr int kFileTypeCombo = 0x470;
    filters = ComboItems(::GetDlgItem(dialog, kFileTypeCombo));
  }));
  ::SendMessageW(window.form.List1->SaveCsv, BM_CLICK, 0, 0);
  ASSERT_TRUE(answer.done());
  EXPECT_EQ(filters, (std::vector<std::wstring>{W("Файлы CSV (*.csv)"), W("Все файлы (*.*)")}));
  EXPECT_EQ(ReadBytes(folder.File("rows.csv")).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(folder.Listing(), "m.gpx map.mp report.txt rows.csv");
  EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
}  // namespace morvane::testing
