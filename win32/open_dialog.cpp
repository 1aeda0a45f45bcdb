// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_dialog.h"

#include <cderr.h>

#include <vector>

#include "file_dialog.h"

namespace morvane::win32 {
namespace {

// No filter, no default extension, no title of its own; the read-only box
// is hidden and the dialog can be resized; several files can be picked.
// Neither the file nor its folder need exist: the pass reports a missing
// one itself.
constexpr DWORD kOptions =
    OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ALLOWMULTISELECT;

// Room for the names of a whole folder of maps, picked at once.
constexpr std::size_t kChosenRoom = std::size_t{1} << 20;

// Shows the dialog starting at `start`; false on cancel or failure.
bool Show(HWND owner, const std::wstring& start, std::vector<wchar_t>& chosen) {
  OPENFILENAMEW dialog = FileDialog(owner, start, chosen, kChosenRoom);
  dialog.Flags = kOptions;
  return ::GetOpenFileNameW(&dialog) != FALSE;
}

}  // namespace

bool OpenDialog::Execute(HWND owner) {
  std::optional<std::vector<std::wstring>> chosen = Ask(owner, FileName());
  if (!chosen || chosen->empty()) return false;
  file_names_ = std::move(*chosen);
  return true;
}

std::optional<std::vector<std::wstring>> OpenDialog::Ask(HWND owner, const std::wstring& last) {
  std::vector<wchar_t> chosen;
  if (Show(owner, last, chosen)) return ChosenPaths(chosen);
  // A last path the dialog cannot start at (a name Windows refuses, say)
  // must not lock the user out: start empty instead.
  if (::CommDlgExtendedError() == FNERR_INVALIDFILENAME && !last.empty()) {
    if (Show(owner, std::wstring(), chosen)) return ChosenPaths(chosen);
  }
  CheckDialogFailure("open");
  return std::nullopt;  // cancelled
}

}  // namespace morvane::win32
