// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-cli run in the test's own process, its standard output and error
// captured: for the tests of the CLI on every platform.
#pragma once

#include <string>
#include <vector>

#include "cli.h"
#include "test_support.h"

namespace morvane::testing {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline CliResult RunTool(const std::vector<std::string>& args) {
  const CapturedStream out;
  const CapturedStream err;
  const int status = RunCli(args, out.file(), err.file());
  return {status, out.Text(), err.Text()};
}

}  // namespace morvane::testing
