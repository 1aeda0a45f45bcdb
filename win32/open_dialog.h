// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDialog1: the common open-file dialog, several maps at once, behind a seam that lets tests
// answer in its place.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace morvane::win32 {

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;

  // Shows the dialog at the path chosen first last time; false when the
  // user cancels.
  bool Execute(HWND owner);
  // The full paths chosen last, one or more; none until a path was chosen.
  const std::vector<std::wstring>& FileNames() const { return file_names_; }
  // The first of them; empty until a path was chosen.
  std::wstring FileName() const { return file_names_.empty() ? std::wstring() : file_names_[0]; }

 protected:
  // Asks the user, showing `last` (may be empty); nothing on cancel.
  virtual std::optional<std::vector<std::wstring>> Ask(HWND owner, const std::wstring& last);

 private:
  std::vector<std::wstring> file_names_;
};

}  // namespace morvane::win32
