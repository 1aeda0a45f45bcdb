// SPDX-License-Identifier: GPL-3.0-or-later
// SaveDialog1: the common save-file dialog, behind a seam that lets tests
// answer in its place.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace morvane::win32 {

// What is being saved: it picks the dialog's filter and default extension.
enum class SaveKind { kReport, kGpx, kCsv };

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;

  // Asks the user where to save; nothing on cancel. An existing file is
  // replaced only when the user confirms it.
  virtual std::optional<std::wstring> Ask(HWND owner, SaveKind kind);
};

}  // namespace morvane::win32
