// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace morvane::win32 {
namespace {

// The longest path Windows takes, 32,767 characters, and its NUL.
constexpr std::size_t kPathRoom = 32768;

}  // namespace

OPENFILENAMEW FileDialog(HWND owner, const std::wstring& start, std::vector<wchar_t>& chosen) {
  chosen.assign(kPathRoom, L'\0');
  start.copy(chosen.data(), std::min(start.size(), kPathRoom - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  return dialog;
}

void CheckDialogFailure(const char* which) {
  const DWORD error = ::CommDlgExtendedError();
  if (error == 0) return;
  char message[64];
  std::snprintf(message, sizeof message, "The %s dialog failed: error 0x%04lX", which,
                static_cast<unsigned long>(error));
  throw std::runtime_error(message);
}

}  // namespace morvane::win32
