// SPDX-License-Identifier: GPL-3.0-or-later
// The batch tool's whole behaviour, apart from how the host hands over the
// arguments (main.cpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace morvane {

// Exit statuses.
enum CliStatus : int { kCliOk = 0, kCliIoFailure = 1, kCliUsage = 2 };

// What the host tells about standard output and standard error.
struct CliTerminal {
  // Standard error's width in columns when it is a terminal; 0 when it is
  // not, and then no progress line is shown.
  std::size_t width = 0;
  // Standard output goes to the same terminal: the progress line makes way
  // for each report line.
  bool report_on_terminal = false;
  // Standard output and standard error are Windows consoles, which show
  // text written as UTF-16 (console.h).
  bool out_console = false;
  bool err_console = false;
};

// `args` are the UTF-8 arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
           const CliTerminal& terminal = {});

}  // namespace morvane
