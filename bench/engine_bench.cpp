// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the engine's parts on a generated map held in the page cache:
// the line reader, the marker test, the line writer and the whole pass.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "map_generator.h"
#include "markers.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "text_line_reader.h"
#include "text_line_writer.h"
#include "vector_level.h"

namespace {

namespace stdfs = std::filesystem;

// One map for all benchmarks, removed at exit.
class BenchMap {
 public:
  // The folder's name carries a random number, and the map is written inside it.
  BenchMap() {
    folder_ =
        stdfs::temp_directory_path() / ("morvane-bench-" + std::to_string(std::random_device()()));
    stdfs::create_directories(folder_);
    path_ = (folder_ / "map.mp").string();
    morvane::bench::MapOptions options;
    // 32ull << 20 asks for 32 MiB (33,554,432 bytes). bytes_ keeps what WriteMap reports writing,
    // and that is what the per-byte rates use.
    options.size = 32ull << 20;
    bytes_ = morvane::bench::WriteMap(options, path_).bytes;
  }
  ~BenchMap() {
    std::error_code ignored;
    stdfs::remove_all(folder_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string Folder() const { return folder_.string(); }
  std::int64_t bytes() const { return static_cast<std::int64_t>(bytes_); }

  // The map's lines as the reader returns them.
  const std::vector<std::string_view>& Lines() {
    // The lines are built on the first call and then cached. The views are made only after text_
    // has stopped growing, because appending could move its buffer and leave earlier views
    // dangling. That is why ends_ keeps offsets rather than pointers.
    if (lines_.empty()) {
      morvane::TextLineReader reader;
      reader.Open(path_);
      while (!reader.AtEnd()) {
        const auto line = reader.ReadLine();
        text_.append(line);
        ends_.push_back(text_.size());
      }
      reader.Close();
      std::size_t begin = 0;
      for (const auto end : ends_) {
        lines_.emplace_back(text_.data() + begin, end - begin);
        begin = end;
      }
    }
    return lines_;
  }
  // This counts the bytes of the lines as the reader returned them, which can differ from the
  // file's size. Calling Lines() first makes sure text_ is filled.
  std::int64_t LineBytes() { return static_cast<std::int64_t>(Lines().empty() ? 0 : text_.size()); }

 private:
  stdfs::path folder_;
  std::string path_;
  std::uint64_t bytes_ = 0;
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<std::string_view> lines_;
};

// As a function-local static, the map is generated when a benchmark first uses it, and its
// destructor removes the folder at exit.
BenchMap& Map() {
  static BenchMap map;
  return map;
}

// The log drops every line. DoNotOptimize keeps the call from being optimized away.
class NullLog : public morvane::RunLog {
 public:
  void Append(std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

// Each run writes a new file, as a user's first run does: replacing a file
// costs more on some file systems (ext4 writes the new one out at once).
void RemoveUntimed(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  std::error_code ignored;
  stdfs::remove(path, ignored);
  state.ResumeTiming();
}

// Runs at the vector level of argument `index`; false when this processor
// lacks it.
bool AtLevel(benchmark::State& state, int index) {
  // The argument is an index into the levels this processor supports. With two supported levels,
  // for example, Arg(2) is skipped with an error.
  const auto levels = morvane::SupportedVectorLevels();
  if (static_cast<std::size_t>(state.range(index)) >= levels.size()) {
    state.SkipWithError("vector level not supported here");
    return false;
  }
  const morvane::VectorLevel level = levels[static_cast<std::size_t>(state.range(index))];
  morvane::ForceVectorLevel(level);
  state.SetLabel(morvane::VectorLevelName(level));
  return true;
}

void BM_ReadLines(benchmark::State& state) {
  if (!AtLevel(state, 0)) return;
  for (auto _ : state) {
    morvane::TextLineReader reader;
    reader.Open(Map().path());
    std::size_t lines = 0;
    while (!reader.AtEnd()) {
      benchmark::DoNotOptimize(reader.ReadLine().data());
      ++lines;
    }
    reader.Close();
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * Map().bytes());
}
// Arguments 0, 1 and 2 are indexes into SupportedVectorLevels(), not level values.
BENCHMARK(BM_ReadLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FindMarkers(benchmark::State& state) {
  const auto& lines = Map().Lines();
  for (auto _ : state) {
    unsigned found = 0;
    // OR-ing every result together keeps each call's result live, so the loop is not dropped.
    for (const auto line : lines) found |= morvane::FindMarkers(line);
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * Map().LineBytes());
}
BENCHMARK(BM_FindMarkers)->Unit(benchmark::kMillisecond);

void BM_WriteLines(benchmark::State& state) {
  const auto& lines = Map().Lines();
  const std::string out = Map().Folder() + "/written.mp";
  for (auto _ : state) {
    morvane::TextLineWriter writer;
    writer.Open(out);
    for (const auto line : lines) writer.WriteLine(line);
    writer.Close();
    RemoveUntimed(state, out);
  }
  // Removes the copy written by the last iteration.
  stdfs::remove(out);
  state.SetBytesProcessed(state.iterations() * Map().LineBytes());
}
BENCHMARK(BM_WriteLines)->Unit(benchmark::kMillisecond);

void BM_Pass(benchmark::State& state) {
  // range(0) picks the mode (0 transfer, 1 scan only). range(1) is the vector level index, which
  // is why AtLevel gets index 1 here.
  const auto mode = state.range(0) ? morvane::Mode::kScanOnly : morvane::Mode::kTransfer;
  if (!AtLevel(state, 1)) return;
  // This label replaces the one AtLevel set, adding the mode in front of the level name.
  state.SetLabel(std::string(state.range(0) ? "scan " : "transfer ") +
                 morvane::VectorLevelName(morvane::ActiveVectorLevel()));
  for (auto _ : state) {
    NullLog log;
    morvane::TransferStreetNames(Map().path(), mode, morvane::kDefaultTypeList, log);
  }
  // Removes, once after all iterations, the output file a pass can leave at OutputPathFor's path.
  stdfs::remove(morvane::OutputPathFor(Map().path()));
  state.SetBytesProcessed(state.iterations() * Map().bytes());
}
// ArgsProduct makes 2 × 3 = 6 runs: each mode at each level index.
BENCHMARK(BM_Pass)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
