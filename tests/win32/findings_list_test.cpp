// SPDX-License-Identifier: GPL-3.0-or-later
// The list of a run's mismatches: a window of its own, opened from Memo1's
// menu and by Ctrl+L, a virtual list view over the run's mismatches, sorted
// by a header click, filtered by kind and by the search, copying to the
// clipboard, following each run, closed by Esc, and saving the rows shown
// through the save dialog's seam. Keys go through the form's own
// translation, as the program's message loop hands them over.
#include "findings_list.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "test_support.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

using win32::WindowText;

// Three mismatches, one of each kind, in an order no column sorts them in.
RunOutcome ThreeKinds(std::vector<std::string> maps = {"C:\\maps\\roads.mp"}) {
  RunOutcome run;
  run.maps = maps;
  run.ended = maps.size();
  run.mismatches.StartMap(maps.front());
  run.mismatches.Add("Лесная", "улица Лестная", "(55.71,37.62),(55.72,37.63)", NameKind::kNear);
  run.mismatches.Add("Садовая", "улица Садовая", "(55.8,37.5)", NameKind::kSame);
  run.mismatches.StartMap(maps.back());
  run.mismatches.Add("Ёлочная", "Мира", "(55.75,37.61),(55.76,37.6),(55.77,37.6)",
                     NameKind::kDifferent);
  return run;
}

// Sets Ctrl (and Shift) down or up, as the key state a shortcut reads.
void HoldKeys(bool control, bool shift = false) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = control ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

// Delivers the waiting messages as the program's message loop does.
void Pump(const std::function<bool(MSG&)>& translate) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (translate(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// A key pressed in `control`, with Ctrl held when `control_key`.
void Press(HWND control, WPARAM key, bool control_key, const std::function<bool(MSG&)>& translate) {
  HoldKeys(control_key);
  ::PostMessageW(control, WM_KEYDOWN, key, 1);
  ::PostMessageW(control, WM_KEYUP, key, 0xC0000001);
  Pump(translate);
  HoldKeys(false);
}

void EmptyClipboard(HWND owner) {
  ASSERT_TRUE(::OpenClipboard(owner));
  ::EmptyClipboard();
  ::CloseClipboard();
}

// The list view read back through its own messages.
std::vector<std::wstring> Headers(HWND list) {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  std::vector<std::wstring> headers;
  for (int i = 0; i < ::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0); ++i) {
    wchar_t text[64] = L"";
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 64;
    ::SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    headers.push_back(text);
  }
  return headers;
}

std::wstring CellText(HWND list, int row, int column) {
  wchar_t text[256] = L"";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

int RowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// One column of every row, top to bottom.
std::vector<std::wstring> ColumnText(HWND list, int column) {
  std::vector<std::wstring> cells;
  for (int row = 0; row < RowCount(list); ++row) cells.push_back(CellText(list, row, column));
  return cells;
}

std::vector<std::wstring> Ws(std::initializer_list<const char*> utf8) {
  std::vector<std::wstring> wide;
  for (const char* text : utf8) wide.push_back(W(text));
  return wide;
}

void Select(HWND list, std::initializer_list<int> rows) {
  for (const int row : rows) {
    LVITEMW item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  }
}

// A mouse click (or a double click) at a point of `window`'s client area.
void Click(HWND window, POINT at, bool twice = false) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::SendMessageW(window, WM_LBUTTONUP, 0, where);
  if (twice) {
    ::SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    ::SendMessageW(window, WM_LBUTTONUP, 0, where);
  }
}

void ClickHeader(HWND list, int column) {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT place{};
  ::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&place));
  Click(header, {(place.left + place.right) / 2, (place.top + place.bottom) / 2});
}

void DoubleClickRow(HWND list, int row) {
  RECT place{};
  place.left = LVIR_LABEL;
  ::SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&place));
  Click(list, {place.left + 4, (place.top + place.bottom) / 2}, true);
}

// The list alone over a run made here, its saves recorded.
struct ListOfThree : ::testing::Test {
  struct Saved {
    HWND owner;
    win32::SaveKind kind;
    std::vector<std::uint32_t> rows;
  };
  ListOfThree() {
    list.Show(&run);
    Pump(translate);
  }
  HWND view() const { return list.ListView; }

  RunOutcome run = ThreeKinds();
  std::vector<Saved> saved;
  win32::FindingsList list{
      [this](HWND owner, win32::SaveKind kind, std::span<const std::uint32_t> rows) {
        saved.push_back({owner, kind, {rows.begin(), rows.end()}});
      }};
  std::function<bool(MSG&)> translate = [this](MSG& message) { return list.TranslateKey(message); };
};

TEST_F(ListOfThree, IsAVirtualListOfTheRunsMismatches) {
  ASSERT_TRUE(list.IsOpen());
  // A window of its own: no parent, no owner, on the taskbar.
  EXPECT_EQ(::GetParent(list.Handle()), nullptr);
  EXPECT_EQ(::GetWindow(list.Handle(), GW_OWNER), nullptr);
  EXPECT_TRUE(::IsWindowVisible(list.Handle()));
  EXPECT_EQ(WindowText(list.Handle()), W("Несовпадения: roads.mp"));
  // Only the rows in view are asked for, and none is copied into it.
  EXPECT_TRUE(::GetWindowLongPtrW(view(), GWL_STYLE) & LVS_OWNERDATA);
  EXPECT_EQ(Headers(view()), Ws({"Вид", "Улица в адресе", "Подпись", "Точек", "Координаты"}));
  ASSERT_EQ(RowCount(view()), 3);
  const std::vector<std::wstring> first = {W("похоже на опечатку"), W("Лесная"), W("улица Лестная"),
                                           L"2", L"55.71, 37.62"};
  for (int column = 0; column < 5; ++column)
    EXPECT_EQ(CellText(view(), 0, column), first[column]) << column;
  EXPECT_EQ(ColumnText(view(), 1), Ws({"Лесная", "Садовая", "Ёлочная"}));
  EXPECT_EQ(WindowText(list.Kinds[0]), W("Одинаковы при чтении (1)"));
  EXPECT_EQ(WindowText(list.Kinds[1]), W("Похоже на опечатку (1)"));
  EXPECT_EQ(WindowText(list.Kinds[2]), W("Различны (1)"));
  EXPECT_EQ(WindowText(list.Status), W("Показано строк: 3 из 3"));
  // The form's font, not the system's.
  EXPECT_NE(::SendMessageW(view(), WM_GETFONT, 0, 0), 0);
  EXPECT_EQ(::SendMessageW(view(), WM_GETFONT, 0, 0),
            ::SendMessageW(list.Search, WM_GETFONT, 0, 0));
}

TEST(FindingsList, NamesTheNumberOfMapsAndShowsTheirColumn) {
  RunOutcome run = ThreeKinds({"C:\\maps\\a.mp", "C:\\maps\\b.mp"});
  win32::FindingsList list{nullptr};
  list.Show(&run);
  EXPECT_EQ(WindowText(list.Handle()), W("Несовпадения: 2 карты"));
  EXPECT_EQ(Headers(list.ListView),
            Ws({"Вид", "Улица в адресе", "Подпись", "Карта", "Точек", "Координаты"}));
  EXPECT_EQ(ColumnText(list.ListView, 3),
            Ws({"C:\\maps\\a.mp", "C:\\maps\\a.mp", "C:\\maps\\b.mp"}));
}

TEST_F(ListOfThree, AHeaderClickSortsAndAgainTurnsTheOrderRound) {
  const struct {
    int column;
    std::vector<std::wstring> streets;
  } clicks[] = {
      {1, Ws({"Ёлочная", "Лесная", "Садовая"})}, {1, Ws({"Садовая", "Лесная", "Ёлочная"})},
      {0, Ws({"Садовая", "Лесная", "Ёлочная"})},  // same, near, different
      {3, Ws({"Садовая", "Лесная", "Ёлочная"})},  // by the number of points
      {3, Ws({"Ёлочная", "Лесная", "Садовая"})},
  };
  for (const auto& click : clicks) {
    ClickHeader(view(), click.column);
    EXPECT_EQ(ColumnText(view(), 1), click.streets) << click.column;
  }
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(view(), LVM_GETHEADER, 0, 0));
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  ::SendMessageW(header, HDM_GETITEMW, 3, reinterpret_cast<LPARAM>(&item));
  EXPECT_TRUE(item.fmt & HDF_SORTDOWN);
}

TEST_F(ListOfThree, KindBoxesAndTheSearchFilter) {
  const struct {
    const char* what;
    bool same, near_kind, different;
    const char* search;
    std::vector<std::wstring> streets;
  } cases[] = {
      {"all", true, true, true, "", Ws({"Лесная", "Садовая", "Ёлочная"})},
      {"no same", false, true, true, "", Ws({"Лесная", "Ёлочная"})},
      {"different only", false, false, true, "", Ws({"Ёлочная"})},
      {"none", false, false, false, "", {}},
      {"a label, any case", true, true, true, "УЛИЦА", Ws({"Лесная", "Садовая"})},
      {"ё as е", true, true, true, "елоч", Ws({"Ёлочная"})},
      {"search and kind", true, false, true, "улица", Ws({"Садовая"})},
      {"nothing found", true, true, true, "Тверская", {}},
  };
  for (const auto& c : cases) {
    const bool shown[] = {c.same, c.near_kind, c.different};
    for (int i = 0; i < 3; ++i) {
      const bool checked = ::SendMessageW(list.Kinds[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (checked != shown[i]) ::SendMessageW(list.Kinds[i], BM_CLICK, 0, 0);
    }
    ::SetWindowTextW(list.Search, W(c.search).c_str());
    EXPECT_EQ(ColumnText(view(), 1), c.streets) << c.what;
    EXPECT_EQ(WindowText(list.Status),
              W("Показано строк: " + std::to_string(c.streets.size()) + " из 3"))
        << c.what;
    // Nothing to save without a row.
    EXPECT_EQ(::IsWindowEnabled(list.SaveGpx) != FALSE, !c.streets.empty()) << c.what;
  }
  // The counts are of every row of the kind, filtered or not.
  EXPECT_EQ(WindowText(list.Kinds[2]), W("Различны (1)"));
}

TEST_F(ListOfThree, EnterAndADoubleClickCopyTheFirstPoint) {
  EmptyClipboard(list.Handle());
  Select(view(), {2});
  ::SetFocus(view());
  Press(view(), VK_RETURN, false, translate);
  EXPECT_EQ(ClipboardText(list.Handle()), L"55.75, 37.61");
  EXPECT_EQ(WindowText(list.Status), W("Скопировано: 55.75, 37.61"));
  EXPECT_TRUE(list.IsOpen());  // Enter in the list does not close it

  DoubleClickRow(view(), 1);
  EXPECT_EQ(ClipboardText(list.Handle()), L"55.8, 37.5");
  EXPECT_EQ(WindowText(list.Status), W("Скопировано: 55.8, 37.5"));
}

TEST_F(ListOfThree, CtrlCCopiesTheSelectedRowsAsColumns) {
  EmptyClipboard(list.Handle());
  Select(view(), {2, 0});
  ::SetFocus(view());
  Press(view(), 'C', true, translate);
  EXPECT_EQ(ClipboardText(list.Handle()),
            W("Вид\tУлица в адресе\tПодпись\tТочек\tКоординаты\r\n"
              "похоже на опечатку\tЛесная\tулица Лестная\t2\t55.71, 37.62\r\n"
              "различны\tЁлочная\tМира\t3\t55.75, 37.61\r\n"));
  EXPECT_EQ(WindowText(list.Status), W("Скопировано строк: 2"));
  // Ctrl+A, then Ctrl+C: every row shown.
  Press(view(), 'A', true, translate);
  Press(view(), 'C', true, translate);
  EXPECT_EQ(WindowText(list.Status), W("Скопировано строк: 3"));
}

TEST_F(ListOfThree, TheKeyboardReachesEverything) {
  ::SetFocus(view());
  Press(view(), 'F', true, translate);
  EXPECT_EQ(::GetFocus(), list.Search);
  // Tab goes round in this order.
  const std::vector<HWND> order = {list.Search,   list.ListView, list.SaveGpx,  list.SaveCsv,
                                   list.Kinds[0], list.Kinds[1], list.Kinds[2], list.Search};
  for (std::size_t i = 1; i < order.size(); ++i) {
    Press(::GetFocus(), VK_TAB, false, translate);
    EXPECT_EQ(::GetFocus(), order[i]) << i;
  }
  // Enter on a button presses it.
  ::SetFocus(list.SaveCsv);
  Press(list.SaveCsv, VK_RETURN, false, translate);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].kind, win32::SaveKind::kCsv);
  Press(list.Search, VK_ESCAPE, false, translate);
  EXPECT_FALSE(list.IsOpen());
}

TEST_F(ListOfThree, SavesTheRowsShownInTheirOrder) {
  ClickHeader(view(), 1);                         // Ёлочная, Лесная, Садовая
  ::SendMessageW(list.Kinds[0], BM_CLICK, 0, 0);  // no same
  ::SendMessageW(list.SaveGpx, BM_CLICK, 0, 0);
  ::SendMessageW(list.SaveCsv, BM_CLICK, 0, 0);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].kind, win32::SaveKind::kGpx);
  EXPECT_EQ(saved[1].kind, win32::SaveKind::kCsv);
  for (const Saved& save : saved) {
    EXPECT_EQ(save.owner, list.Handle());
    EXPECT_EQ(save.rows, (std::vector<std::uint32_t>{2, 0}));
  }
}

TEST_F(ListOfThree, ANewRunKeepsTheChoicesMade) {
  ClickHeader(view(), 1);
  ClickHeader(view(), 1);                         // descending
  ::SendMessageW(list.Kinds[1], BM_CLICK, 0, 0);  // no near
  RunOutcome next = ThreeKinds();
  next.mismatches.Add("Арбатская", "Арбат", "(55.75,37.59)", NameKind::kDifferent);
  list.Show(&next);
  run = RunOutcome();  // the first run is gone
  EXPECT_EQ(ColumnText(view(), 1), Ws({"Садовая", "Ёлочная", "Арбатская"}));
  EXPECT_EQ(WindowText(list.Kinds[2]), W("Различны (2)"));
  EXPECT_EQ(::SendMessageW(list.Kinds[1], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  list.Show(nullptr);  // a run in which no map reached its end
  EXPECT_EQ(RowCount(view()), 0);
  EXPECT_EQ(WindowText(list.Kinds[2]), W("Различны (0)"));
  // Closed and opened again: every row, in the run's order.
  list.Close();
  list.Show(&next);
  EXPECT_EQ(ColumnText(view(), 1), Ws({"Лесная", "Садовая", "Ёлочная", "Арбатская"}));
}

// The list of the real form, over maps in memory that its runs only scan.
struct FormList : ::testing::Test {
  FormList() {
    files.AddFile("/maps/map.mp", kMap);
    files.AddFile("/maps/two.mp", kMap + "\r\n" + kMap);
    ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  }
  TForm1& form() { return window.form; }
  win32::FindingsList& list() { return *window.form.List1; }
  void Choose(UINT command) {
    ::SendMessageW(form().Handle(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
  }

  MemoryFileSystem files;
  Window window{files};
  std::function<bool(MSG&)> translate = [this](MSG& message) {
    return window.form.TranslateKey(message);
  };
};

TEST_F(FormList, OpensFromTheMenuAndByCtrlLAfterARun) {
  // Nothing to list before a run.
  Press(form().Memo1, 'L', true, translate);
  EXPECT_FALSE(list().IsOpen());
  window.Run("/maps/map.mp");
  const std::wstring memo = WindowText(form().Memo1);
  Choose(win32::kMemoShowList);
  ASSERT_TRUE(list().IsOpen());
  EXPECT_EQ(RowCount(list().ListView), 1);
  EXPECT_EQ(CellText(list().ListView, 0, 1), W("Садовая"));
  EXPECT_EQ(WindowText(list().Handle()), W("Несовпадения: map.mp"));
  // Not modal, and the form as it was.
  EXPECT_TRUE(::IsWindowEnabled(form().Handle()));
  EXPECT_EQ(WindowText(form().Memo1), memo);
  Press(list().ListView, VK_ESCAPE, false, translate);
  EXPECT_FALSE(list().IsOpen());
  // Ctrl+L from any control of the form, and the letter not typed.
  Press(form().Edit1, 'L', true, translate);
  EXPECT_TRUE(list().IsOpen());
  EXPECT_EQ(WindowText(form().Memo1), memo);
}

TEST_F(FormList, FollowsEachRun) {
  window.Run("/maps/map.mp");
  form().ShowList();
  ASSERT_EQ(RowCount(list().ListView), 1);
  window.Run("/maps/two.mp");
  EXPECT_EQ(RowCount(list().ListView), 2);
  EXPECT_EQ(WindowText(list().Handle()), W("Несовпадения: two.mp"));
  EXPECT_TRUE(::IsWindowEnabled(list().Handle()));
  window.Run("/maps/missing.mp");
  EXPECT_EQ(RowCount(list().ListView), 0);
  EXPECT_EQ(WindowText(list().Handle()), W("Несовпадения"));
  EXPECT_TRUE(list().IsOpen());
  // A drop of two maps: their column, and the number in the title.
  window.form.RunDropped({W("/maps/map.mp"), W("/maps/two.mp")});
  EXPECT_EQ(RowCount(list().ListView), 3);
  EXPECT_EQ(WindowText(list().Handle()), W("Несовпадения: 2 карты"));
  EXPECT_EQ(Headers(list().ListView).size(), 6u);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(FormList, SavesTheRowsShownAsGpxAndCsv) {
  files.AddFile("/maps/other.mp", Cp("[POLYLINE]\r\nType=0x2\r\nLabel=улица Лесная\r\n"
                                     "StreetDesc=Лестная\r\nData0=(55.71,37.62)\r\n[END]\r\n"));
  window.form.RunDropped({W("/maps/map.mp"), W("/maps/other.mp")});
  form().ShowList();
  ::SetWindowTextW(list().Search, W("ЛЕСТ").c_str());
  ASSERT_EQ(RowCount(list().ListView), 1);
  window.save_dialog->answers.push_back(W("/maps/shown.gpx"));
  ::SendMessageW(list().SaveGpx, BM_CLICK, 0, 0);
  window.save_dialog->answers.push_back(W("/maps/shown.csv"));
  ::SendMessageW(list().SaveCsv, BM_CLICK, 0, 0);
  EXPECT_EQ(window.save_dialog->asked,
            (std::vector<win32::SaveKind>{win32::SaveKind::kGpx, win32::SaveKind::kCsv}));
  EXPECT_TRUE(window.boxes.calls.empty());
  const std::string gpx = files.Bytes("/maps/shown.gpx"), csv = files.Bytes("/maps/shown.csv");
  EXPECT_EQ(Count(gpx, "<wpt"), 1u);
  EXPECT_EQ(Count(gpx, "Лестная"), Count(gpx, "<name>"));
  EXPECT_NE(csv.find("Лестная"), std::string::npos);
  EXPECT_EQ(csv.find("Садовая"), std::string::npos);
  // The same refusal as the menu's: a map of the run, its box over the list.
  window.save_dialog->answers.push_back(W("/maps/other.mp"));
  ::SendMessageW(list().SaveGpx, BM_CLICK, 0, 0);
  ASSERT_EQ(window.boxes.calls.size(), 1u);
  EXPECT_EQ(window.boxes.calls[0].owner, list().Handle());
  EXPECT_EQ(window.boxes.calls[0].text,
            W("Файл GPX не записан: это карта последнего прохода.\n/maps/other.mp"));
  window.save_dialog->answers.push_back(W("/maps/other.mp_out.mp"));
  ::SendMessageW(list().SaveCsv, BM_CLICK, 0, 0);
  ASSERT_EQ(window.boxes.calls.size(), 2u);
  EXPECT_EQ(window.boxes.calls[1].text,
            W("Файл CSV не записан: это файл результата карты /maps/other.mp.\n"
              "/maps/other.mp_out.mp"));
  // A cancel saves nothing.
  ::SendMessageW(list().SaveCsv, BM_CLICK, 0, 0);
  EXPECT_EQ(window.boxes.calls.size(), 2u);
}

}  // namespace
}  // namespace morvane::testing
