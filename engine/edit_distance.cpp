// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_distance.h"

#include <algorithm>
#include <cstddef>

namespace morvane {

bool WithinEdits(std::u32string_view a, std::u32string_view b, int limit, std::vector<int>& rows) {
  if (a.size() > b.size()) std::swap(a, b);
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (m - n > static_cast<std::size_t>(limit)) return false;
  // Three rows of the table, the one before the last for swaps; a cell
  // past `limit` holds limit + 1, which is all that needs telling apart.
  const int far = limit + 1;
  rows.assign(3 * (m + 1), far);
  int* before = rows.data();
  int* last = before + (m + 1);
  int* row = last + (m + 1);
  for (std::size_t j = 0; j <= m; ++j) last[j] = std::min(static_cast<int>(j), far);
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = std::min(static_cast<int>(i), far);
    int least = row[0];
    for (std::size_t j = 1; j <= m; ++j) {
      int cell = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cell = std::min(cell, before[j - 2] + 1);
      }
      row[j] = std::min(cell, far);
      least = std::min(least, row[j]);
    }
    if (least > limit) return false;
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[m] <= limit;
}

}  // namespace morvane
