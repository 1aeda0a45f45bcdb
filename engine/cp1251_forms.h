// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 to UTF-8 without an allocation, and to UTF-16, for the
// engine's own loops.
#pragma once

#include <cstddef>
#include <string_view>

#include "morvane/cp1251.h"

namespace morvane {

// The room Cp1251ToUtf8 needs to write the UTF-8 form of `size` bytes.
constexpr std::size_t Utf8Room(std::size_t size) { return 3 * size + 1; }

// Cp1251ToUtf8 into `out`, which has Utf8Room(text.size()) bytes; returns the
// size of the form. Without an allocation, for many lines.
std::size_t Cp1251ToUtf8(std::string_view text, char* out);

// The character a byte stands for; all of them are in UTF-16's first plane.
char16_t Cp1251ToUtf16(unsigned char byte);

}  // namespace morvane
