// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 <-> UTF-8, for the tool's own messages and for display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// Every byte has a form; 0x98, which Windows-1251 leaves unassigned, becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);

// The room Cp1251ToUtf8 needs to write the UTF-8 form of `size` bytes.
constexpr std::size_t Utf8Room(std::size_t size) { return 3 * size + 1; }

// The same into `out`, which has Utf8Room(text.size()) bytes; returns the
// size of the form. Without an allocation, for many lines.
std::size_t Cp1251ToUtf8(std::string_view text, char* out);

// The character a byte stands for; all of them are in UTF-16's first plane.
char16_t Cp1251ToUtf16(unsigned char byte);

// A character without a Windows-1251 form, or a malformed UTF-8 sequence, becomes "?".
std::string Utf8ToCp1251(std::string_view text);

}  // namespace morvane
