// SPDX-License-Identifier: GPL-3.0-or-later
#include "vector_level.h"

#include <stdexcept>

namespace morvane {
namespace {

#if MORVANE_X86_VECTORS
// Every x86-64 has SSE2; AVX2 only some. This checks the operating
// system's support for the wide registers too.
VectorLevel Detect() {
  // Fills in what __builtin_cpu_supports reads, so it must come before that call.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? VectorLevel::kAvx2 : VectorLevel::kSse2;
}
#else
VectorLevel Detect() { return VectorLevel::kPlain; }
#endif

VectorLevel& Active() {
  // Set to the best level on first use; ForceVectorLevel writes through this reference, and
  // ActiveVectorLevel reads it afterwards.
  static VectorLevel level = BestVectorLevel();
  return level;
}

}  // namespace

VectorLevel BestVectorLevel() {
  static const VectorLevel best = Detect();
  return best;
}

std::vector<VectorLevel> SupportedVectorLevels() {
  std::vector<VectorLevel> levels;
  // Relies on the enumerators' order: where SSE2 runs but AVX2 does not, the best is kSse2, giving
  // plain and sse2.
  for (const auto level : {VectorLevel::kPlain, VectorLevel::kSse2, VectorLevel::kAvx2}) {
    if (level <= BestVectorLevel()) levels.push_back(level);
  }
  return levels;
}

VectorLevel ActiveVectorLevel() { return Active(); }

void ForceVectorLevel(VectorLevel level) {
  if (level > BestVectorLevel()) throw std::invalid_argument("vector level not supported here");
  Active() = level;
}

const char* VectorLevelName(VectorLevel level) {
  switch (level) {
    case VectorLevel::kPlain:
      return "plain";
    case VectorLevel::kSse2:
      return "sse2";
    case VectorLevel::kAvx2:
      return "avx2";
  }
  // Reached only for a value outside the three enumerators.
  return "unknown";
}

}  // namespace morvane
