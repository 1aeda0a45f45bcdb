// SPDX-License-Identifier: GPL-3.0-or-later
// Code pages through iconv(3). glibc refuses the bytes a Windows code page
// leaves unassigned (EILSEQ): they are shown as U+FFFD, as on Windows.
#include <iconv.h>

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

}  // namespace

CodePageConverter::CodePageConverter(int code_page)
    : code_page_(code_page), state_(iconv_open("UTF-8", IconvName(code_page).c_str())) {}

CodePageConverter::~CodePageConverter() {
  if (usable()) iconv_close(Descriptor(state_));
}

bool CodePageConverter::usable() const { return Descriptor(state_) != kNone; }

void CodePageConverter::Append(std::string_view bytes, std::string& out) {
  const iconv_t cd = Descriptor(state_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state
  const std::size_t start = out.size();
  std::size_t used = start;
  // Room for the usual case: at most three bytes of UTF-8 a byte, and what
  // a code page that combines letters may still hold back.
  out.resize(start + 3 * bytes.size() + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  for (bool flushing = false;;) {
    char* to = out.data() + used;
    std::size_t room = out.size() - used;
    const std::size_t done =
        flushing ? iconv(cd, nullptr, nullptr, &to, &room) : iconv(cd, &in, &in_left, &to, &room);
    const int error = errno;
    used = static_cast<std::size_t>(to - out.data());
    if (done != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;  // a letter held back for a combining mark that never came
      continue;
    }
    if (error == E2BIG) {
      out.resize(2 * out.size());
      continue;
    }
    // EILSEQ, or EINVAL for a sequence cut short by the end of the text.
    const std::string_view shown = ShownForRefused(code_page_, *in);
    if (out.size() - used < shown.size()) out.resize(2 * out.size());
    shown.copy(out.data() + used, shown.size());
    used += shown.size();
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
}

}  // namespace morvane
