// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo_menu.h"

#include <windowsx.h>

#include <algorithm>

namespace morvane::win32 {
namespace {

// Each entry is both a menu row and what DoEditCommand looks the command up in.
struct Item {
  UINT command;  // 0: a separator
  const wchar_t* text;
  UINT message;  // what an edit command sends to the edit box; 0: none
  LPARAM lparam;
};

// The entries appear in this order; a zero command makes a separator, and an entry whose message
// is 0 is left for the window to carry out.
constexpr Item kItems[] = {
    {kMemoUndo, L"&Отменить", EM_UNDO, 0},
    {0, nullptr, 0, 0},
    {kMemoCut, L"Вы&резать", WM_CUT, 0},
    {kMemoCopy, L"&Копировать", WM_COPY, 0},
    {kMemoPaste, L"Вст&авить", WM_PASTE, 0},
    {kMemoDelete, L"&Удалить", WM_CLEAR, 0},
    {0, nullptr, 0, 0},
    {kMemoSelectAll, L"Выделить &все", EM_SETSEL, -1},  // from 0 to the end
    {0, nullptr, 0, 0},
    {kMemoSaveReport, L"Сохранить отчёт как…", 0, 0},
    {kMemoSaveGpx, L"Сохранить несовпадения в GPX…", 0, 0},
    {0, nullptr, 0, 0},
    {kMemoShowList, L"Показать &списком…\tCtrl+L", 0, 0},
    {0, nullptr, 0, 0},
    {kMemoHideSame, L"Скрывать одинаковые при чтении", 0, 0},
};

bool HasSelection(HWND memo) {
  DWORD start = 0, end = 0;
  ::SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // EM_GETSEL gives the selection's start and end; equal values mean only a caret.
  return start != end;
}

bool Enabled(HWND memo, UINT command, bool mismatches_kept) {
  switch (command) {
    case kMemoUndo:
      return ::SendMessageW(memo, EM_CANUNDO, 0, 0) != 0;
    case kMemoCut:
    case kMemoCopy:
    case kMemoDelete:
      return HasSelection(memo);
    case kMemoPaste:
      return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    case kMemoSaveGpx:
    case kMemoShowList:
      return mismatches_kept;
    // Saving the report and the hide-same item are always enabled.
    default:
      return true;
  }
}

// The height of a line of `memo`'s text: the caret's.
int LineHeight(HWND memo) {
  const HDC dc = ::GetDC(memo);
  const HGDIOBJ font =
      ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(memo, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, font);
  ::ReleaseDC(memo, dc);
  return metrics.tmHeight;
}

bool FromKeyboard(LPARAM lparam) {
  // A WM_CONTEXTMENU raised from the keyboard carries -1, -1 instead of a mouse position.
  return GET_X_LPARAM(lparam) == -1 && GET_Y_LPARAM(lparam) == -1;
}

}  // namespace

UniqueMenu CreateMemoMenu(HWND memo, bool mismatches_kept, bool hiding_same) {
  UniqueMenu menu(::CreatePopupMenu());
  // A menu that could not be made comes back empty, and the caller has to check for it.
  if (!menu) return menu;
  for (const Item& item : kItems) {
    if (item.command == 0) {
      ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT state = Enabled(memo, item.command, mismatches_kept) ? MF_ENABLED : MF_GRAYED;
    // Only the hide-same item is ever checked.
    if (item.command == kMemoHideSame && hiding_same) state |= MF_CHECKED;
    ::AppendMenuW(menu.get(), MF_STRING | state, item.command, item.text);
  }
  return menu;
}

bool DoEditCommand(HWND memo, UINT command) {
  for (const Item& item : kItems) {
    // Save, list and hide-same entries have no message and are skipped, so they, like unknown
    // commands, return false.
    if (item.command != command || item.message == 0) continue;
    ::SendMessageW(memo, item.message, 0, item.lparam);
    return true;
  }
  return false;
}

POINT MenuPoint(HWND memo, LPARAM lparam) {
  if (!FromKeyboard(lparam)) return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  POINT caret{};
  ::GetCaretPos(&caret);
  // A caret scrolled out of view: the nearest point in the box.
  RECT client;
  ::GetClientRect(memo, &client);
  caret.x = std::clamp(caret.x, client.left, client.right);
  // The caret position is its top-left in client coordinates; adding a line's height opens the
  // menu below that line, and clamping keeps it inside the box.
  caret.y = std::clamp(caret.y + LineHeight(memo), client.top, client.bottom);
  ::ClientToScreen(memo, &caret);
  return caret;
}

bool IsForText(HWND memo, LPARAM lparam) {
  // WM_NCHITTEST takes the screen point of the click; HTCLIENT means the text area rather than a
  // scroll bar, and a keyboard request always counts as for the text.
  return FromKeyboard(lparam) || ::SendMessageW(memo, WM_NCHITTEST, 0, lparam) == HTCLIENT;
}

}  // namespace morvane::win32
