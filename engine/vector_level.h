// SPDX-License-Identifier: GPL-3.0-or-later
// How wide the engine's byte scans are: chosen once, at run time, from what
// the processor offers, so one binary runs on any x86-64 (the only processor
// it is built for) and uses AVX2 where it is there. Tests and benchmarks may
// force a narrower level.
#pragma once

#include <vector>

namespace morvane {

enum class VectorLevel {
  kSse2,  // 16 bytes at a time: every x86-64
  kAvx2,  // 32 bytes at a time
};

// The widest level this processor and build run.
VectorLevel BestVectorLevel();

// Every level this processor and build run, narrowest first.
std::vector<VectorLevel> SupportedVectorLevels();

// The level readers opened from now on use: the best, unless forced.
VectorLevel ActiveVectorLevel();

// Makes readers opened from now on use `level`, which must be supported.
void ForceVectorLevel(VectorLevel level);

const char* VectorLevelName(VectorLevel level);

}  // namespace morvane
