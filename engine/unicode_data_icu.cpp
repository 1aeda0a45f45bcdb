// SPDX-License-Identifier: GPL-3.0-or-later
// The classifier's Unicode data from ICU's common library.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "unicode_data.h"

namespace morvane::unicode {

void FoldCase(char16_t first, std::size_t count, char16_t* out) {
  for (std::size_t k = 0; k < count; ++k) {
    const UChar32 folded = u_tolower(u_toupper(static_cast<UChar32>(first + k)));
    // Every simple mapping of the plane stays in it; kept as it is if not.
    out[k] = folded <= 0xFFFF ? static_cast<char16_t>(folded) : static_cast<char16_t>(first + k);
  }
}

std::size_t Decompose(char16_t c, char16_t* out, std::size_t room) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&error);
  if (U_FAILURE(error)) return 0;
  const int32_t length = unorm2_getDecomposition(nfd, c, reinterpret_cast<UChar*>(out),
                                                 static_cast<int32_t>(room), &error);
  return U_SUCCESS(error) && length > 0 ? static_cast<std::size_t>(length) : 0;
}

void Compose(std::u16string& text) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
  if (U_FAILURE(error)) return;
  // Composition never makes a text longer.
  std::u16string composed(text.size(), u'\0');
  const int32_t length = unorm2_normalize(
      nfc, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
      reinterpret_cast<UChar*>(composed.data()), static_cast<int32_t>(composed.size()), &error);
  if (U_FAILURE(error)) return;
  composed.resize(static_cast<std::size_t>(length));
  text.swap(composed);
}

}  // namespace morvane::unicode
