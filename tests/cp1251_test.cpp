// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1251_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace morvane {
namespace {

#ifdef _WIN32
// What Windows' own code page 1251 makes of one byte; empty when it has no
// character there (Windows hands such a byte on as a C1 control).
std::string ReferenceToUtf8(unsigned char byte) {
  const char narrow = static_cast<char>(byte);
  wchar_t wide = 0;
  if (::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &narrow, 1, &wide, 1) != 1) return {};
  if (wide >= 0x80 && wide <= 0x9f) return {};
  char utf8[4];
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, &wide, 1, utf8, sizeof utf8, nullptr, nullptr);
  return std::string(utf8, static_cast<std::size_t>(size));
}
#else
// What the C library's iconv makes of one Windows-1251 byte; empty when it
// refuses it.
std::string ReferenceToUtf8(unsigned char byte) {
  const iconv_t convert = ::iconv_open("UTF-8", "CP1251");
  if (convert == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no CP1251";
    return {};
  }
  char in = static_cast<char>(byte);
  char out[8];
  char* in_at = &in;
  char* out_at = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const bool done = ::iconv(convert, &in_at, &in_left, &out_at, &out_left) != std::size_t(-1);
  ::iconv_close(convert);
  return done ? std::string(out, static_cast<std::size_t>(out_at - out)) : std::string();
}
#endif

// The code point of one UTF-8 sequence of up to three bytes.
char32_t CodePoint(const std::string& utf8) {
  const auto at = [&](std::size_t i) { return static_cast<char32_t>(utf8.at(i) & 0xFF); };
  if (utf8.size() == 1) return at(0);
  if (utf8.size() == 2) return (at(0) & 0x1F) << 6 | (at(1) & 0x3F);
  return (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
}

TEST(Cp1251, EveryByteMatchesTheSystemTableBothWays) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string original(1, static_cast<char>(byte));
    const std::string expected = ReferenceToUtf8(static_cast<unsigned char>(byte));
    const std::string utf8 = Cp1251ToUtf8(original);
    EXPECT_EQ(char32_t{Cp1251ToUtf16(static_cast<unsigned char>(byte))}, CodePoint(utf8))
        << "byte " << byte << " in UTF-16";
    if (expected.empty()) {
      EXPECT_EQ(utf8, "\xef\xbf\xbd") << "unassigned byte " << byte;
      EXPECT_EQ(Utf8ToCp1251(utf8), "?");
      continue;
    }
    EXPECT_EQ(utf8, expected) << "byte " << byte;
    EXPECT_EQ(Utf8ToCp1251(utf8), original) << "byte " << byte;
  }
}

std::string ByteByByte(const std::string& text) {
  std::string utf8;
  for (const char byte : text) utf8 += Cp1251ToUtf8(std::string(1, byte));
  return utf8;
}

// Text converts as its bytes do one by one, wherever its letters stand
// among runs of ASCII of every length, into a buffer of exactly the room.
TEST(Cp1251, TextConvertsAsItsBytes) {
  std::string text;
  for (std::size_t run = 0; run < 140; ++run) {
    text += std::string(run, 'x');
    text += static_cast<char>(0x80 + run % 128);
  }
  EXPECT_EQ(Cp1251ToUtf8(text), ByteByByte(text));
  for (std::size_t size = 0; size <= 130; ++size) {
    const std::string part = text.substr(text.size() - size);
    std::vector<char> room(Utf8Room(size));
    const std::size_t used = Cp1251ToUtf8(part, room.data());
    EXPECT_EQ(std::string(room.data(), used), ByteByByte(part)) << "size " << size;
  }
}

TEST(Cp1251, Utf8WithoutWindows1251FormBecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp1251;
  };
  const Case cases[] = {
      {"Ленина", "\xcb\xe5\xed\xe8\xed\xe0"},
      {"日本", "??"},
      {"a\xff"
       "b",
       "a?b"},                  // not UTF-8 at all
      {"\xd0", "?"},            // cut short
      {"\xc0\xaf", "??"},       // overlong
      {"\xed\xa0\x80", "???"},  // surrogate
      {"😀x", "?x"},             // outside the basic plane
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

}  // namespace
}  // namespace morvane
