// SPDX-License-Identifier: GPL-3.0-or-later
// Code pages through MultiByteToWideChar. Windows gives some of the bytes a
// code page leaves unassigned as the C1 control of the same number (0x81 as
// U+0081), and some versions others as private-use characters; those become
// U+FFFD, as glibc's iconv shows them on Linux. A sequence the code page does
// not allow is found character by character.
#include <windows.h>

#include <algorithm>
#include <string>

#include "code_page_converter.h"
#include "morvane/code_page.h"

namespace morvane {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Bytes the character starting at `lead` takes, as far as the code page
// tells from its first byte.
std::size_t CharacterLength(int code_page, unsigned char lead) {
  return ::IsDBCSLeadByteEx(static_cast<UINT>(code_page), lead) ? 2 : 1;
}

// The UTF-16 form of bytes the code page allows; false when it does not.
bool Widen(int code_page, const char* bytes, std::size_t size, std::wstring& out) {
  const auto cp = static_cast<UINT>(code_page);
  const int length = static_cast<int>(size);
  const int wide = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0);
  if (wide <= 0) return false;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(wide));
  ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, length, out.data() + start, wide);
  return true;
}

// Character by character: what is not allowed becomes U+FFFD, and the text
// goes on after its first byte.
void WidenEach(int code_page, std::string_view bytes, std::wstring& out) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = std::min(CharacterLength(code_page, lead), bytes.size() - at);
    if (Widen(code_page, bytes.data() + at, length, out)) {
      at += length;
    } else {
      out += kReplacement;
      ++at;
    }
  }
}

// What Windows gives for a byte the code page leaves unassigned. The double
// byte code pages have private-use characters of their own (the user's).
bool Unassigned(int code_page, wchar_t c) {
  const bool single_byte = code_page == 874 || (code_page >= 1250 && code_page <= 1258);
  return (c >= 0x80 && c <= 0x9F) || (single_byte && c >= 0xE000 && c <= 0xF8FF);
}

}  // namespace

CodePageConverter::CodePageConverter(int code_page) : code_page_(code_page), state_(nullptr) {}

CodePageConverter::~CodePageConverter() = default;

bool CodePageConverter::usable() const {
  CPINFO info;
  return ::GetCPInfo(static_cast<UINT>(code_page_), &info) != FALSE;
}

void CodePageConverter::Append(std::string_view bytes, std::string& out) {
  std::wstring wide;
  if (!Widen(code_page_, bytes.data(), bytes.size(), wide)) {
    wide.clear();
    WidenEach(code_page_, bytes, wide);
  }
  for (wchar_t& c : wide) {
    if (Unassigned(code_page_, c)) c = kReplacement;
  }
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(length));
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data() + start, length, nullptr,
                        nullptr);
}

}  // namespace morvane
