// The batch tool's whole behaviour, apart from how the host hands over the
// arguments (main.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace morvane {

// Default list of polyline types, the same as the window's.
inline constexpr const char* kDefaultTypeList = "0x0 0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x0a 0x1b 0x42";

// Exit statuses.
enum CliStatus : int { kCliOk = 0, kCliIoFailure = 1, kCliUsage = 2 };

// `args` are the UTF-8 arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace morvane
