// SPDX-License-Identifier: GPL-3.0-or-later
// Memo1's context menu: the edit commands, the two ways to save what a
// run found, the list of its mismatches, and the check item that hides the
// mismatches that read the same. The window builds it itself, so that it
// reads in Russian like the rest of the form rather than in the system's
// language.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace morvane::win32 {

// The menu's commands, as WM_COMMAND's identifier; apart from the form's
// control identifiers (100 and up).
enum MemoCommand : UINT {
  kMemoUndo = 1,
  kMemoCut,
  kMemoCopy,
  kMemoPaste,
  kMemoDelete,
  kMemoSelectAll,
  kMemoSaveReport,
  kMemoSaveGpx,
  kMemoShowList,
  kMemoHideSame,
};

struct MenuDestroyer {
  void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// The menu for `memo` as it stands: undo when there is something to undo,
// cut, copy and delete when text is selected, paste when the clipboard has
// text; saving and listing the mismatches when `mismatches_kept`; the
// check item checked when `hiding_same`.
UniqueMenu CreateMemoMenu(HWND memo, bool mismatches_kept, bool hiding_same = false);

// Carries an edit command out on `memo`; false for the commands that save.
bool DoEditCommand(HWND memo, UINT command);

// Where the menu of a WM_CONTEXTMENU at `lparam` opens, on the screen: at
// the mouse, or when the keyboard asked for it, below the caret.
POINT MenuPoint(HWND memo, LPARAM lparam);

// True when a WM_CONTEXTMENU at `lparam` is for the text of `memo`, not for
// its scroll bars, which have a menu of their own.
bool IsForText(HWND memo, LPARAM lparam);

}  // namespace morvane::win32
