// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-make-map: writes a benchmark map (map_generator.h) to a file.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "map_generator.h"

namespace {

// Reads a number with an optional one-letter binary unit. For example, "4M" gives 4 << 20 =
// 4,194,304. Any other suffix, such as "4MB" or a lowercase "m", throws. stoull throws when no
// number can be read.
std::uint64_t ParseSize(const std::string& text) {
  std::size_t used = 0;
  const std::uint64_t value = std::stoull(text, &used);
  const std::string unit = text.substr(used);
  if (unit.empty()) return value;
  if (unit == "K") return value << 10;
  if (unit == "M") return value << 20;
  if (unit == "G") return value << 30;
  throw std::invalid_argument("bad size " + text);
}

constexpr const char* kUsage =
    "usage: morvane-make-map [--size BYTES] [--seed N] [--mismatches N] [--long-line BYTES]\n"
    "                       [--mismatch-points N] OUT\n"
    "BYTES may end in K, M or G. Prints what the map holds.\n";

// Each flag takes the next argument through value(), which advances i so that the value is not
// read again as an argument. A flag in last place throws. When a flag is repeated, the later value
// wins.
morvane::bench::MapOptions Parse(int argc, char** argv, std::string& path) {
  morvane::bench::MapOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (++i == argc) throw std::invalid_argument(arg + " needs a value");
      return argv[i];
    };
    if (arg == "--size") {
      options.size = ParseSize(value());
    } else if (arg == "--seed") {
      options.seed = std::stoull(value());
    } else if (arg == "--mismatches") {
      options.mismatches = std::stoull(value());
    } else if (arg == "--mismatch-points") {
      options.mismatch_points = std::stoull(value());
    } else if (arg == "--long-line") {
      options.long_line = ParseSize(value());
    } else if (path.empty() && !arg.starts_with("-")) {
      path = arg;
    } else {
      throw std::invalid_argument("unexpected " + arg);
    }
  }
  if (path.empty()) throw std::invalid_argument("no OUT given");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string path;
    const auto options = Parse(argc, argv, path);
    const auto counts = morvane::bench::WriteMap(options, path);
    // The counts are cast because std::uint64_t need not be unsigned long long, which is what %llu
    // expects.
    std::printf("bytes %llu sections %llu polylines %llu mismatches %llu\n",
                static_cast<unsigned long long>(counts.bytes),
                static_cast<unsigned long long>(counts.sections),
                static_cast<unsigned long long>(counts.polylines),
                static_cast<unsigned long long>(counts.mismatches));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvane-make-map: %s\n%s", e.what(), kUsage);
    return 2;
  }
}
