// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDialog1: the common open-file dialog, behind a seam that lets tests
// answer in its place.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace morvane::win32 {

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;

  // Shows the dialog at the path chosen last; false when the user cancels.
  bool Execute(HWND owner);
  // The full path chosen last; empty until a path was chosen.
  const std::wstring& FileName() const { return file_name_; }

 protected:
  // Asks the user, showing `last` (may be empty); nothing on cancel.
  virtual std::optional<std::wstring> Ask(HWND owner, const std::wstring& last);

 private:
  std::wstring file_name_;
};

}  // namespace morvane::win32
