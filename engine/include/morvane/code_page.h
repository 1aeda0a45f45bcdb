// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a map's text: its bytes decoded by the code page its header
// declares, into UTF-8, with the platform's own converter (iconv(3) on
// POSIX, MultiByteToWideChar on Windows). Nothing here touches the bytes a
// map is written with.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace morvane {

inline constexpr int kUtf8CodePage = 65001;

// 874, 932, 936, 949, 950, 1250 to 1258 and 65001.
bool IsSupportedCodePage(int code_page);

// One code page's text to UTF-8 (code_page_posix.cpp, code_page_win32.cpp).
class CodePageConverter;

class TextDecoder {
 public:
  // For a map whose header declares `value` as its code page (the text of
  // its CodePage= line, blanks around it gone): a supported code page is
  // used for all its text. With no value, or "0", each text is taken as
  // UTF-8 when it is valid UTF-8, else as Windows-1251; any other value is
  // not supported, and Windows-1251 is used.
  explicit TextDecoder(std::string_view value = {});
  ~TextDecoder();
  TextDecoder(TextDecoder&&) noexcept;
  TextDecoder& operator=(TextDecoder&&) noexcept;

  // False when the value names a code page this decoder does not know.
  bool supported() const { return supported_; }

  // Appends the text of `bytes` to `out` as UTF-8. A byte sequence the code
  // page does not allow, or leaves unassigned, becomes U+FFFD.
  void AppendUtf8(std::string_view bytes, std::string& out);
  std::string ToUtf8(std::string_view bytes);

 private:
  int code_page_ = 0;  // 0: none declared, each text taken as it comes
  bool supported_ = true;
  // A double-byte code page's, made when the first text beyond ASCII needs it.
  std::unique_ptr<CodePageConverter> converter_;
};

}  // namespace morvane
