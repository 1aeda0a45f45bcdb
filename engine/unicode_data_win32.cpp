// SPDX-License-Identifier: GPL-3.0-or-later
// The classifier's Unicode data from the Windows API: LCMapStringEx for case,
// NormalizeString for decomposition and composition, both in kernel32.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "unicode_data.h"

namespace morvane::unicode {
namespace {

// `text` mapped by LCMapStringEx in the invariant locale; unchanged when a
// mapping does not keep the length (simple mappings do).
void MapCase(DWORD flags, std::vector<wchar_t>& text) {
  std::vector<wchar_t> mapped(text.size());
  const int size = static_cast<int>(text.size());
  const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, flags, text.data(), size, mapped.data(),
                                     size, nullptr, nullptr, 0);
  if (length == size) text.swap(mapped);
}

}  // namespace

void FoldCase(char16_t first, std::size_t count, char16_t* out) {
  std::vector<wchar_t> text(count);
  for (std::size_t k = 0; k < count; ++k) text[k] = static_cast<wchar_t>(first + k);
  MapCase(LCMAP_UPPERCASE, text);
  MapCase(LCMAP_LOWERCASE, text);
  std::copy(text.begin(), text.end(), out);
}

std::size_t Decompose(char16_t c, char16_t* out, std::size_t room) {
  const wchar_t in = static_cast<wchar_t>(c);
  wchar_t buffer[32];
  const int length = ::NormalizeString(NormalizationD, &in, 1, buffer, 32);
  if (length <= 0 || static_cast<std::size_t>(length) > room) return 0;
  if (length == 1 && buffer[0] == in) return 0;
  std::copy(buffer, buffer + length, out);
  return static_cast<std::size_t>(length);
}

void Compose(std::u16string& text) {
  const auto* in = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  // Composition never makes a text longer; room for one more unit, as
  // NormalizeString asks for a guess and not a bound.
  std::u16string composed(text.size() + 1, u'\0');
  const int length =
      ::NormalizeString(NormalizationC, in, size, reinterpret_cast<wchar_t*>(composed.data()),
                        static_cast<int>(composed.size()));
  if (length <= 0) return;
  composed.resize(static_cast<std::size_t>(length));
  text.swap(composed);
}

}  // namespace morvane::unicode
