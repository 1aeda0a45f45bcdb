// SPDX-License-Identifier: GPL-3.0-or-later
#include "vector_level.h"

#include <stdexcept>

namespace morvane {
namespace {

VectorLevel Detect() {
#if defined(__GNUC__) && defined(__x86_64__)
  // Checks the operating system's support for the wide registers too.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorLevel::kAvx2;
  return VectorLevel::kSse2;
#elif defined(_M_X64)
  return VectorLevel::kSse2;
#else
  return VectorLevel::kPortable;
#endif
}

VectorLevel& Active() {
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
  for (const auto level : {VectorLevel::kPortable, VectorLevel::kSse2, VectorLevel::kAvx2}) {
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
    case VectorLevel::kPortable:
      return "portable";
    case VectorLevel::kSse2:
      return "sse2";
    case VectorLevel::kAvx2:
      return "avx2";
  }
  return "unknown";
}

}  // namespace morvane
