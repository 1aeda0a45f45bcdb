// SPDX-License-Identifier: GPL-3.0-or-later
// The maps named on the program's command line, as Explorer's "Open with"
// and a drop onto the program's icon pass them.
#pragma once

#include <string>
#include <vector>

namespace morvane::win32 {

// The words of `command_line` after the program's own name, split and
// unquoted by Windows' rules; none when it names the program alone.
std::vector<std::wstring> CommandLineMaps(const wchar_t* command_line);

}  // namespace morvane::win32
