// SPDX-License-Identifier: GPL-3.0-or-later
// How wide the engine's byte scans are. On x86 the level is chosen once, at
// run time, from what the processor offers, so one binary runs on any x86-64
// and uses AVX2 where it is there; every other processor gets the plain
// level alone, chosen when the engine is built. Tests and benchmarks may
// force a narrower level.
#pragma once

#include <vector>

// The wide levels need x86's SSE2, which every x86-64 has.
#if defined(__SSE2__)
#define MORVANE_X86_VECTORS 1
#else
#define MORVANE_X86_VECTORS 0
#endif

namespace morvane {

enum class VectorLevel {
  kPlain,  // a byte at a time, in plain C++: every processor
  kSse2,   // 16 bytes at a time: every x86-64
  kAvx2,   // 32 bytes at a time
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
