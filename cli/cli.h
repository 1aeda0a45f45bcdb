// SPDX-License-Identifier: GPL-3.0-or-later
// The batch tool's whole behaviour, apart from how the host hands over the
// arguments (main.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace morvane {

// Exit statuses.
enum CliStatus : int { kCliOk = 0, kCliIoFailure = 1, kCliUsage = 2 };

// `args` are the UTF-8 arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace morvane
