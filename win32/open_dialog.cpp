// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_dialog.h"

#include <cderr.h>

#include <vector>

#include "file_dialog.h"

namespace morvane::win32 {
namespace {

// No filter, no default extension, no title of its own; the read-only box
// is hidden and the dialog can be resized. Neither the file nor its folder
// need exist: the pass reports a missing one itself.
constexpr DWORD kOptions = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;

// Shows the dialog starting at `start`; false on cancel or failure.
bool Show(HWND owner, const std::wstring& start, std::vector<wchar_t>& chosen) {
  OPENFILENAMEW dialog = FileDialog(owner, start, chosen);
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
  // A last path the dialog cannot start at (a name Windows refuses, say)
  // must not lock the user out: start empty instead.
  if (::CommDlgExtendedError() == FNERR_INVALIDFILENAME && !last.empty()) {
    if (Show(owner, std::wstring(), chosen)) return std::wstring(chosen.data());
  }
  CheckDialogFailure("open");
  return std::nullopt;  // cancelled
}

}  // namespace morvane::win32
