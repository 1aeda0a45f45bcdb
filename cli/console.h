// SPDX-License-Identifier: GPL-3.0-or-later
// Text for a person on standard output or standard error: UTF-8 as it is,
// or, on a Windows console, as UTF-16 through WriteConsoleW, which shows
// every letter whatever code page the console is set to.
#pragma once

#include <cstdio>
#include <string_view>

namespace morvane {

struct Stream {
  std::FILE* file;
  bool console;  // a Windows console
};

// `utf8` and a line end.
void WriteLine(std::FILE* stream, std::string_view utf8, bool console);

// `utf8` as it is, no line end.
void WriteText(std::FILE* stream, std::string_view utf8, bool console);

}  // namespace morvane
