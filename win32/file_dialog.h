// SPDX-License-Identifier: GPL-3.0-or-later
// What the open and the save dialog share: the common file dialog's
// settings and its failures.
#pragma once

#include <windows.h>
// Needs the types windows.h declares.
#include <commdlg.h>

#include <string>
#include <vector>

namespace morvane::win32 {

// The longest path Windows takes, 32,767 characters, and its NUL.
inline constexpr std::size_t kPathRoom = 32768;

// The dialog's settings for `owner`, its file name box starting at `start`,
// the chosen path going into `chosen`, which has room for `room` characters:
// by default the longest path Windows takes, so that none is cut.
OPENFILENAMEW FileDialog(HWND owner, const std::wstring& start, std::vector<wchar_t>& chosen,
                         std::size_t room = kPathRoom);

// The paths a dialog that lets several files be picked put into `chosen`:
// one whole path, or the folder and then each name, each ended by a NUL, an
// empty one after the last.
std::vector<std::wstring> ChosenPaths(const std::vector<wchar_t>& chosen);

// Throws the failure a common dialog reports (CommDlgExtendedError); `which`
// names the dialog. Returns when there is none: the user cancelled.
void CheckDialogFailure(const char* which);

}  // namespace morvane::win32
