// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_dialog.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace morvane::win32 {
namespace {

// Room for the longest path Windows takes, so no chosen path is cut.
constexpr std::size_t kPathRoom = 32768;

// No filter, no default extension, no title of its own; the read-only box
// is hidden and the dialog can be resized. Neither the file nor its folder
// need exist: the pass reports a missing one itself.
constexpr DWORD kOptions = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;

// Shows the dialog starting at `start`; false on cancel or failure.
bool Show(HWND owner, const std::wstring& start, std::vector<wchar_t>& chosen) {
  chosen.assign(kPathRoom, L'\0');
  start.copy(chosen.data(), std::min(start.size(), kPathRoom - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  dialog.Flags = kOptions;
  return ::GetOpenFileNameW(&dialog) != FALSE;
}

}  // namespace

bool OpenDialog::Execute(HWND owner) {
  std::optional<std::wstring> chosen = Ask(owner, file_name_);
  if (!chosen) return false;
  file_name_ = std::move(*chosen);
  return true;
}

std::optional<std::wstring> OpenDialog::Ask(HWND owner, const std::wstring& last) {
  std::vector<wchar_t> chosen;
  if (Show(owner, last, chosen)) return std::wstring(chosen.data());
  DWORD error = ::CommDlgExtendedError();
  // A last path the dialog cannot start at (a name Windows refuses, say)
  // must not lock the user out: start empty instead.
  if (error == FNERR_INVALIDFILENAME && !last.empty()) {
    if (Show(owner, std::wstring(), chosen)) return std::wstring(chosen.data());
    error = ::CommDlgExtendedError();
  }
  if (error == 0) return std::nullopt;  // cancelled
  char message[64];
  std::snprintf(message, sizeof message, "The open dialog failed: error 0x%04lX",
                static_cast<unsigned long>(error));
  throw std::runtime_error(message);
}

}  // namespace morvane::win32
