// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the batch tool set that a user never does.
#pragma once

#include <cstdint>

#include "cli.h"
#include "morvane/run_watch.h"
#include "progress.h"

namespace morvane {

struct CliSeams {
  // Maps larger than this show the progress line on a terminal.
  std::uint64_t progress_threshold = kProgressThreshold;
  // The progress line's clock.
  RunWatch::ClockFunction clock;
};

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
           const CliTerminal& terminal, const CliSeams& seams);

}  // namespace morvane
