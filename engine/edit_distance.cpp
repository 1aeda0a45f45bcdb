// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_distance.h"

#include <algorithm>
#include <cstddef>

namespace morvane {

bool WithinEdits(std::u32string_view a, std::u32string_view b, int limit, std::vector<int>& rows) {
  if (a.size() > b.size()) std::swap(a, b);
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  const auto band = static_cast<std::size_t>(limit);
  if (m - n > band) return false;
  // Three rows of the table, the one before the last for swaps. Only the
  // cells within `limit` of the diagonal can stay within `limit`; the
  // cells beside that band, and any past `limit`, hold limit + 1.
  const int far = limit + 1;
  if (rows.size() < 3 * (m + 2)) rows.resize(3 * (m + 2));
  int* before = rows.data();
  int* last = before + (m + 2);
  int* row = last + (m + 2);
  for (std::size_t j = 0; j <= m + 1; ++j) last[j] = std::min(static_cast<int>(j), far);
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t low = i > band ? i - band : 1;
    const std::size_t high = std::min(m, i + band);
    row[low - 1] = low == 1 ? std::min(static_cast<int>(i), far) : far;
    int least = far;
    for (std::size_t j = low; j <= high; ++j) {
      int cell = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cell = std::min(cell, before[j - 2] + 1);
      }
      row[j] = std::min(cell, far);
      least = std::min(least, row[j]);
    }
    row[high + 1] = far;
    if (least > limit) return false;
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[m] <= limit;
}

}  // namespace morvane
