// SPDX-License-Identifier: GPL-3.0-or-later
// TPanel: a raised, captionless panel that holds other controls and passes
// their notifications on to its own parent.
#pragma once

#include <windows.h>

namespace morvane::win32 {

inline constexpr wchar_t kPanelClass[] = L"TPanel";

// Registers the panel's window class once per process.
void RegisterPanelClass();

}  // namespace morvane::win32
