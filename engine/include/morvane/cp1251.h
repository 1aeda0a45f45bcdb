// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 <-> UTF-8, for the tool's own messages and for display.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Every byte has a form; 0x98, which Windows-1251 leaves unassigned, becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);

// A character without a Windows-1251 form, or a malformed UTF-8 sequence, becomes "?".
std::string Utf8ToCp1251(std::string_view text);

}  // namespace morvane
