// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace morvane::win32 {

OPENFILENAMEW FileDialog(HWND owner, const std::wstring& start, std::vector<wchar_t>& chosen,
                         std::size_t room) {
  // Filling the whole buffer with NULs first ends the start name and leaves the empty string that
  // ends the dialog's list of names.
  chosen.assign(room, L'\0');
  // The start name is cut to room minus one characters, so at least one NUL always follows it.
  start.copy(chosen.data(), std::min(start.size(), room - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  return dialog;
}

std::vector<std::wstring> ChosenPaths(const std::vector<wchar_t>& chosen) {
  std::vector<std::wstring> parts;
  // The buffer ends in NULs the dialog left as they were.
  for (std::size_t at = 0; at < chosen.size() && chosen[at] != L'\0';) {
    parts.emplace_back(chosen.data() + at);
    at += parts.back().size() + 1;
  }
  // One part is the whole path of the single file picked; none means nothing was written.
  if (parts.size() < 2) return parts;
  std::wstring folder = parts.front();
  // A drive's root ends in its separator already.
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> paths;
  // Example: the parts "C:\maps", "a.osm" and "b.osm" give "C:\maps\a.osm" and "C:\maps\b.osm".
  for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

void CheckDialogFailure(const char* which) {
  const DWORD error = ::CommDlgExtendedError();
  // Zero means the dialog was cancelled or closed rather than failed.
  if (error == 0) return;
  // snprintf cuts a message that does not fit in these 64 bytes.
  char message[64];
  std::snprintf(message, sizeof message, "The %s dialog failed: error 0x%04lX", which,
                static_cast<unsigned long>(error));
  throw std::runtime_error(message);
}

}  // namespace morvane::win32
