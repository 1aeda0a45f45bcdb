// SPDX-License-Identifier: GPL-3.0-or-later
// How many edits apart two texts are, when only a few count: a letter added,
// dropped or changed, or two neighbours swapped (the optimal string
// alignment distance).
#pragma once

#include <string_view>
#include <vector>

namespace morvane {

// Whether `a` and `b` are at most `limit` edits apart. `rows` is room the
// call reuses.
bool WithinEdits(std::u32string_view a, std::u32string_view b, int limit, std::vector<int>& rows);

}  // namespace morvane
