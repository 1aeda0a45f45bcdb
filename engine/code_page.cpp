// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/code_page.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "code_page_converter.h"
#include "morvane/cp1251.h"

namespace morvane {
namespace {

constexpr int kCp1251 = 1251;

bool IsSingleByte(int code_page) {
  return code_page == 874 || (code_page >= 1250 && code_page <= 1258);
}

std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Many bytes at a time: most values are coordinates, ASCII alone.
bool IsAscii(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  std::uint64_t any = 0;
  for (; end - p >= 32; p += 32) any |= Word(p) | Word(p + 8) | Word(p + 16) | Word(p + 24);
  for (; end - p >= 8; p += 8) any |= Word(p);
  for (; p != end; ++p) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080'8080'8080'8080) == 0;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0: no stray or
// missing continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF. UTF-8 is checked here, not by the platform's converter: glibc's
// lets five-byte and larger sequences through.
std::size_t Utf8Length(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // what the second byte may be
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8Length(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Each sequence that is not well-formed becomes U+FFFD, and the text goes
// on after its first byte, as the converters do it for the other code pages.
void AppendUtf8Repaired(std::string_view bytes, std::string& out) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8Length(bytes, at);
    out += length == 0 ? kReplacementUtf8 : bytes.substr(at, length);
    at += length == 0 ? 1 : length;
  }
}

// The number the whole value is, or -1.
int NumberOf(std::string_view value) {
  int number = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return error == std::errc() && end == value.data() + value.size() ? number : -1;
}

// A single-byte code page as the platform's converter shows each byte,
// read from it once: a call of the converter for each value would cost a
// report of many lines more than the whole scan's reading.
struct ByteTable {
  struct Form {
    char bytes[4];  // padded, so that a form is copied as four bytes
    unsigned char size;
  };
  Form forms[256];

  explicit ByteTable(CodePageConverter& converter) {
    for (int byte = 0; byte < 256; ++byte) {
      const char in = static_cast<char>(byte);
      std::string form(1, in);
      if (byte >= 0x80) {
        form.clear();
        converter.Append(std::string_view(&in, 1), form);
      }
      if (form.size() > sizeof forms[byte].bytes) form = kReplacementUtf8;
      std::memset(forms[byte].bytes, 0, sizeof forms[byte].bytes);
      std::memcpy(forms[byte].bytes, form.data(), form.size());
      forms[byte].size = static_cast<unsigned char>(form.size());
    }
  }

  // Through a buffer on the stack: growing `out` to the most it could take
  // first would clear all that room, which costs more than most names do.
  void Append(std::string_view bytes, std::string& out) const {
    constexpr std::size_t kChunk = 64;
    char buffer[4 * kChunk];
    while (!bytes.empty()) {
      const std::size_t take = bytes.size() < kChunk ? bytes.size() : kChunk;
      std::size_t used = 0;
      for (const char byte : bytes.substr(0, take)) {
        const Form& form = forms[static_cast<unsigned char>(byte)];
        std::memcpy(buffer + used, form.bytes, sizeof form.bytes);
        used += form.size;
      }
      out.append(buffer, used);
      bytes.remove_prefix(take);
    }
  }
};

// The table of a single-byte code page, read the first time it is asked
// for and kept for the program's life (the engine runs on one thread);
// none when the platform cannot convert it.
const ByteTable* TableFor(int code_page) {
  static std::unique_ptr<ByteTable> tables[10];  // 874, 1250 to 1258
  std::unique_ptr<ByteTable>& table = tables[code_page == 874 ? 0 : code_page - 1249];
  if (table == nullptr) {
    CodePageConverter converter(code_page);
    if (converter.usable()) table = std::make_unique<ByteTable>(converter);
  }
  return table.get();
}

}  // namespace

bool IsSupportedCodePage(int code_page) {
  switch (code_page) {
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case kUtf8CodePage:
      return true;
    default:
      return code_page >= 1250 && code_page <= 1258;
  }
}

TextDecoder::TextDecoder(std::string_view value) {
  if (value.empty() || value == "0") return;
  const int number = NumberOf(value);
  if (IsSupportedCodePage(number)) {
    code_page_ = number;
  } else {
    code_page_ = kCp1251;
    supported_ = false;
  }
}

TextDecoder::~TextDecoder() = default;
TextDecoder::TextDecoder(TextDecoder&&) noexcept = default;
TextDecoder& TextDecoder::operator=(TextDecoder&&) noexcept = default;

void TextDecoder::AppendUtf8(std::string_view bytes, std::string& out) {
  // Every supported code page keeps ASCII as it is: coordinates, most keys.
  if (IsAscii(bytes)) {
    out += bytes;
    return;
  }
  if (code_page_ == kUtf8CodePage) return AppendUtf8Repaired(bytes, out);
  if (code_page_ == 0 && IsUtf8(bytes)) {
    out += bytes;
    return;
  }
  const int code_page = code_page_ == 0 ? kCp1251 : code_page_;
  if (IsSingleByte(code_page)) {
    if (const ByteTable* table = TableFor(code_page)) return table->Append(bytes, out);
  } else {
    if (converter_ == nullptr) converter_ = std::make_unique<CodePageConverter>(code_page);
    if (converter_->usable()) return converter_->Append(bytes, out);
  }
  // A C library without that converter: the program's own Windows-1251.
  out += Cp1251ToUtf8(bytes);
}

std::string TextDecoder::ToUtf8(std::string_view bytes) {
  std::string out;
  AppendUtf8(bytes, out);
  return out;
}

}  // namespace morvane
