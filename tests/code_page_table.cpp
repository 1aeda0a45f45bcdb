// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how the tool shows every byte above 0x7F of every single-byte code
// page it supports, as the UTF-8 bytes in hex, one code page a line. Built
// for Linux and for Windows, where the converters are the platforms' own:
// the Windows stage compares the two programs' tables, which must agree.
#include <cstdio>
#include <string>

#include "morvane/code_page.h"

int main() {
  for (const int code_page : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    morvane::TextDecoder decoder(std::to_string(code_page));
    std::printf("%d", code_page);
    for (int byte = 0x80; byte < 0x100; ++byte) {
      std::printf(" ");
      for (const char c : decoder.ToUtf8(std::string(1, static_cast<char>(byte)))) {
        std::printf("%02X", static_cast<unsigned char>(c));
      }
    }
    std::printf("\n");
  }
}
