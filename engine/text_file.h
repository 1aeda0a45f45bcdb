// SPDX-License-Identifier: GPL-3.0-or-later
// A text a person saves, such as the report as the window shows it.
#pragma once

#include <string>
#include <string_view>

#include "morvane/file_system.h"

namespace morvane {

// Writes `utf8` to `path` as a UTF-8 text file that Windows Notepad opens
// right: a byte order mark first, every line ending in CR LF (the text's
// lines may end in LF or CR LF). Written safely, as the output map is: into
// a file beside `path`, put in its place only when it is whole, so that a
// failure leaves an earlier file as it was.
void SaveText(fs::FileSystem& system, const std::string& path, std::string_view utf8);

}  // namespace morvane
