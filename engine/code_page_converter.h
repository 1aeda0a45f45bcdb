// SPDX-License-Identifier: GPL-3.0-or-later
// What TextDecoder needs of the platform: one code page's text to UTF-8,
// through iconv(3) (code_page_posix.cpp) or MultiByteToWideChar
// (code_page_win32.cpp). Both show a byte sequence the code page does not
// allow, or leaves unassigned, as U+FFFD and go on after its first byte, so
// that both platforms show the same text.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

class CodePageConverter {
 public:
  // A supported code page (code_page.h) other than UTF-8, which TextDecoder
  // reads itself.
  explicit CodePageConverter(int code_page);
  ~CodePageConverter();
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  // False when the platform cannot convert this code page.
  bool usable() const;

  // Appends the UTF-8 form of `bytes` to `out`.
  void Append(std::string_view bytes, std::string& out);

 private:
  int code_page_;
  void* state_;  // POSIX: an iconv_t
};

}  // namespace morvane
