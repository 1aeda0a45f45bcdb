// SPDX-License-Identifier: GPL-3.0-or-later
// What the name classifier takes from the platform's Unicode data: ICU on
// Linux (unicode_data_icu.cpp), the Windows API on Windows
// (unicode_data_win32.cpp). Only the basic multilingual plane is asked
// about, a block at a time, and the answers are kept (letter_table.cpp), so
// the platform is asked once for each letter a run meets.
#pragma once

#include <cstddef>
#include <string>

namespace morvane::unicode {

// The lower case of the upper case of each of the `count` code points from
// `first` on (Unicode's simple, one-to-one mappings), into `out`. None of
// them is a surrogate.
void FoldCase(char16_t first, std::size_t count, char16_t* out);

// The canonical decomposition (NFD) of `c` into `out`: its length, 0 when
// `c` has none or it takes more than `room` units.
std::size_t Decompose(char16_t c, char16_t* out, std::size_t room);

// `text` in canonical composition (NFC); unchanged when the platform fails.
void Compose(std::u16string& text);

}  // namespace morvane::unicode
