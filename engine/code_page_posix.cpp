// SPDX-License-Identifier: GPL-3.0-or-later
// Code pages through iconv(3). glibc refuses the bytes a Windows code page
// leaves unassigned (EILSEQ): they are shown as U+FFFD, as on Windows.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "code_page_converter.h"
#include "morvane/code_page.h"

namespace morvane {
namespace {

iconv_t Descriptor(void* state) { return static_cast<iconv_t>(state); }

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

std::string IconvName(int code_page) { return "CP" + std::to_string(code_page); }

// What a byte glibc refuses stands for. Windows-1255's 0xCA is the one byte
// Windows assigns (U+05BA, a Hebrew point) and glibc does not; every other
// is unassigned on both.
std::string_view ShownForRefused(int code_page, char byte) {
  if (code_page == 1255 && byte == '\xCA') return "\xD6\xBA";
  return kReplacementUtf8;
}

// Room after the `used` bytes of `out` for a character, and for what a
// code page that combines letters may still hold back.
void MakeRoom(std::string& out, std::size_t used) {
  constexpr std::size_t kRoom = 32;
  if (out.size() - used < kRoom) out.resize(2 * (used + kRoom));
}

// Converts the character `bytes` starts with, after the `used` bytes of
// `out`: the bytes it took, 0 when they are refused or cut short.
std::size_t ConvertOne(iconv_t cd, std::string_view bytes, std::string& out, std::size_t& used) {
  // A character of the supported code pages is at most four bytes long.
  for (std::size_t take = 1; take <= std::min<std::size_t>(4, bytes.size()); ++take) {
    MakeRoom(out, used);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = take;
    char* to = out.data() + used;
    std::size_t room = out.size() - used;
    const bool done = iconv(cd, &in, &in_left, &to, &room) != static_cast<std::size_t>(-1);
    const int error = errno;
    used = static_cast<std::size_t>(to - out.data());
    if (done) return take;
    if (error != EINVAL) return 0;  // refused
  }
  return 0;  // still incomplete at the end of the text
}

}  // namespace

CodePageConverter::CodePageConverter(int code_page)
    : code_page_(code_page), state_(iconv_open("UTF-8", IconvName(code_page).c_str())) {}

CodePageConverter::~CodePageConverter() {
  if (usable()) iconv_close(Descriptor(state_));
}

bool CodePageConverter::usable() const { return Descriptor(state_) != kNone; }

// One character at a time: where iconv stops on a refused sequence is not
// to be trusted (glibc's CP949 reports a refused pair after having passed
// it, so its position may even be the end of the text).
void CodePageConverter::Append(std::string_view bytes, std::string& out) {
  const iconv_t cd = Descriptor(state_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state
  std::size_t used = out.size();
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (const std::size_t taken = ConvertOne(cd, bytes.substr(at), out, used)) {
      at += taken;
      continue;
    }
    // Refused, or cut short by the end of the text: the first byte shows as
    // what it stands for, and the text goes on after it.
    const std::string_view shown = ShownForRefused(code_page_, bytes[at]);
    MakeRoom(out, used);
    shown.copy(out.data() + used, shown.size());
    used += shown.size();
    ++at;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  MakeRoom(out, used);
  char* to = out.data() + used;
  std::size_t room = out.size() - used;
  iconv(cd, nullptr, nullptr, &to, &room);  // a letter held back for a mark that never came
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace morvane
