// SPDX-License-Identifier: GPL-3.0-or-later
// The map the fault tests run over, and what its run log holds as far as a
// failure lets the pass go.
#pragma once

#include <string>
#include <vector>

namespace morvane::testing {

// Two polylines, the first a mismatch, so a failure after the first section
// shows in the log. The closing line names roads.mp_out.mp.
extern const std::string kFaultMap;

// kFaultMap padded to three times what the writer holds in memory, so the
// disk fills inside the loop.
const std::string& BigFaultMap();

enum class LogSeen { kNothing, kReport, kReportAndClosing };

std::vector<std::string> FaultMapLog(LogSeen seen);

}  // namespace morvane::testing
