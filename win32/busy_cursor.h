// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the wait cursor for as long as it lives. A run holds the thread, so
// no message comes in between to set another.
#pragma once

#include <windows.h>

namespace morvane::win32 {

class BusyCursor {
 public:
  BusyCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~BusyCursor() { ::SetCursor(previous_); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace morvane::win32
