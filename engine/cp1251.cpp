// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1251_forms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace morvane {
namespace {

constexpr char32_t kUnassigned = 0xFFFD;

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
// Eight a row, as the bytes count.
// clang-format off
constexpr std::array<char32_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    kUnassigned, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
// clang-format on

char32_t ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  // The last 64 bytes map to one run of code points: byte 0xC5 gives 0x0410 + 5 = U+0415.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

// The inverse of ToCodePoint. ASCII and the U+0410..U+044F run are found by arithmetic, the rest
// by a linear search of kHighHalf, and '?' stands for any code point the code page lacks.
char FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    // The unassigned slot is skipped, so a U+FFFD in the input goes back as '?' rather than as
    // that byte.
    if (kHighHalf[i] == cp && cp != kUnassigned) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// The UTF-8 form of one character, padded to four bytes.
struct Utf8Form {
  // The bytes past size stay zero, so copying all four writes the character plus filler that the
  // next character overwrites.
  char bytes[4] = {};
  std::size_t size = 0;
};

// At most three bytes, since every value ToCodePoint gives is below U+10000. U+0415 gives 0xD0
// (0xC0 | 0x10), then 0x95 (0x80 | 0x15).
Utf8Form FormOf(char32_t cp) {
  Utf8Form form;
  auto put = [&form](unsigned value) { form.bytes[form.size++] = static_cast<char>(value); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return form;
}

std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of each of the eight bytes; a word with none of them set holds only ASCII.
constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080;

bool IsAscii8(const char* p) { return (Word(p) & kHighBits) == 0; }

// The eight words are ORed first, so one test covers 64 bytes; a single high byte fails the whole
// block.
bool IsAscii64(const char* p) {
  const std::uint64_t any = Word(p) | Word(p + 8) | Word(p + 16) | Word(p + 24) | Word(p + 32) |
                            Word(p + 40) | Word(p + 48) | Word(p + 56);
  return (any & kHighBits) == 0;
}

// The form of every byte.
std::array<Utf8Form, 256> Forms() {
  std::array<Utf8Form, 256> forms;
  for (unsigned byte = 0; byte <= 0xFF; ++byte) {
    forms[byte] = FormOf(ToCodePoint(static_cast<unsigned char>(byte)));
  }
  return forms;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  // Overlong forms, code points past U+10FFFF and surrogates are refused: C0 80 decodes to 0,
  // below its minimum of 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

char16_t Cp1251ToUtf16(unsigned char byte) { return static_cast<char16_t>(ToCodePoint(byte)); }

std::size_t Cp1251ToUtf8(std::string_view text, char* out) {
  // Built on the first call and kept, so each byte's form is a table lookup rather than an
  // encoding.
  static const std::array<Utf8Form, 256> forms = Forms();
  char* const start = out;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // Runs of ASCII, such as coordinates, go 64 or 8 bytes at a time; the
    // eight bytes that hold a letter, one at a time.
    for (; end - p >= 64 && IsAscii64(p); p += 64, out += 64) std::memcpy(out, p, 64);
    for (; end - p >= 8 && IsAscii8(p); p += 8, out += 8) std::memcpy(out, p, 8);
    // At most eight bytes go through the table before the ASCII runs are tried again.
    for (const char* const stop = std::min(end, p + 8); p != stop; ++p) {
      const Utf8Form& form = forms[static_cast<unsigned char>(*p)];
      std::memcpy(out, form.bytes, sizeof form.bytes);  // the room has a spare byte for this
      out += form.size;
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::string Cp1251ToUtf8(std::string_view text) {
  // The string is cut to what was written.
  std::string out(Utf8Room(text.size()), '\0');
  out.resize(Cp1251ToUtf8(text, out.data()));
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text, i, cp);
    // A malformed byte becomes '?' and only that byte is skipped, so the next byte is read as a
    // new lead.
    out += length == 0 ? '?' : FromCodePoint(cp);
    i += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace morvane
