// SPDX-License-Identifier: GPL-3.0-or-later
// gzip-compressed maps: read whole, whatever their name; their output
// compressed, the plain map's output once decompressed; a damaged or cut
// stream writes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "line_list_log.h"
#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "morvane/map_names.h"
#include "morvane/run_watch.h"
#include "morvane/transfer_street_names.h"
#include "pass_buffers.h"
#include "test_support.h"
#include "watched_files.h"

namespace morvane {
namespace {

using testing::Gunzip;
using testing::Gzip;
using testing::MemoryFileSystem;

const std::string& SampleMap() {
  static const std::string map = testing::ReadBytes(MORVANE_EXAMPLES_DIR "/sample.mp");
  return map;
}

struct PassRun {
  std::vector<std::string> log;
  PassResult result;
};

PassRun RunPass(MemoryFileSystem& files, const std::string& map, BufferSizes buffers = {}) {
  PassRun run;
  LineListLog log;
  run.result = TransferStreetNames(files, map, Mode::kTransfer, kDefaultTypeList, log, buffers);
  run.log = log.lines;
  EXPECT_EQ(files.open_files(), 0);
  return run;
}

// The plain map's run: its report and output, for the gzip map's to match.
PassRun PlainRun(std::string& output, const std::string& map) {
  MemoryFileSystem files;
  files.AddFile("/maps/roads.mp", map);
  PassRun run = RunPass(files, "/maps/roads.mp");
  output = files.Bytes("/maps/roads.mp_out.mp");
  return run;
}

// The closing line names the output: the plain run's, with the gzip name.
std::vector<std::string> WithOutputName(std::vector<std::string> log, const std::string& name) {
  std::string& closing = log.back();
  const std::string plain = "roads.mp_out.mp";
  closing.replace(closing.find(plain), plain.size(), name);
  return log;
}

// Streets with names that compress little: a map whose gzip data fills
// many reads.
std::string BigMap() {
  std::string map;
  std::uint32_t seed = 1;
  auto name = [&seed] {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      seed = seed * 1664525u + 1013904223u;
      text += static_cast<char>('a' + (seed >> 24) % 26);
    }
    return text;
  };
  while (map.size() < (5 << 20)) {
    const std::string label = name();
    map += "[POLYLINE]\r\nType=0x6\r\nLabel=" + label + "\r\n" +
           (seed % 3 == 0 ? "StreetDesc=" + name() + "\r\n" : "") + "Data0=(" + name() +
           ")\r\n[END]\r\n";
  }
  return map;
}

TEST(GzipMap, OutputIsThePlainMapsOutputCompressed) {
  std::string plain_output;
  const PassRun plain = PlainRun(plain_output, SampleMap());
  struct Case {
    const char* what;
    int members;
    std::size_t read_limit;
    BufferSizes buffers;
  };
  const Case cases[] = {
      {"one member", 1, ~std::size_t{0}, {}},
      {"three members", 3, ~std::size_t{0}, {}},
      {"one byte a read into small buffers", 2, 1, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.AddFile("/maps/roads.mp.gz", Gzip(SampleMap(), c.members));
    files.LimitReads(c.read_limit);
    const PassRun run = RunPass(files, "/maps/roads.mp.gz", c.buffers);
    EXPECT_EQ(run.log, WithOutputName(plain.log, "roads.mp_out.mp.gz"));
    EXPECT_EQ(run.result.added, plain.result.added);
    EXPECT_EQ(files.Listing(), "roads.mp.gz roads.mp_out.mp.gz");
    EXPECT_EQ(Gunzip(files.Bytes("/maps/roads.mp_out.mp.gz")), plain_output);
  }
}

// Megabytes of gzip data, read in the reader's own large reads: the first
// of them, which tells the file's form, is all taken in.
TEST(GzipMap, LargeMapIsReadWhole) {
  const std::string map = BigMap();
  std::string plain_output;
  const PassRun plain = PlainRun(plain_output, map);
  MemoryFileSystem files;
  files.AddFile("/maps/roads.mp.gz", Gzip(map, 2));
  ASSERT_GT(files.Bytes("/maps/roads.mp.gz").size(), std::size_t{1} << 20);
  const PassRun run = RunPass(files, "/maps/roads.mp.gz");
  EXPECT_EQ(run.log, WithOutputName(plain.log, "roads.mp_out.mp.gz"));
  EXPECT_EQ(Gunzip(files.Bytes("/maps/roads.mp_out.mp.gz")), plain_output);
}

// The content tells a gzip map, the name its output: plain unless it ends
// in ".gz".
TEST(GzipMap, ReadByItsContentWhateverItsName) {
  std::string plain_output;
  const PassRun plain = PlainRun(plain_output, SampleMap());
  MemoryFileSystem files;
  files.AddFile("/maps/roads.mp", Gzip(SampleMap()));
  const PassRun run = RunPass(files, "/maps/roads.mp");
  EXPECT_EQ(run.log, plain.log);
  EXPECT_EQ(files.Bytes("/maps/roads.mp_out.mp"), plain_output);

  // A plain map named as a gzip one is read as the plain map it is.
  files.AddFile("/maps/plain.mp.gz", SampleMap());
  RunPass(files, "/maps/plain.mp.gz");
  EXPECT_EQ(Gunzip(files.Bytes("/maps/plain.mp_out.mp.gz")), plain_output);
}

// A second run over the same map finds its output as it would write it and
// leaves it, with its backup; a changed map replaces it, the earlier one
// kept.
TEST(GzipMap, OutputIsKeptAndReplacedAsAPlainOne) {
  MemoryFileSystem files;
  files.AddFile("/maps/roads.mp.gz", Gzip(SampleMap()));
  EXPECT_EQ(RunPass(files, "/maps/roads.mp.gz").result.output, PassResult::Output::kCreated);
  const std::string first = files.Bytes("/maps/roads.mp_out.mp.gz");
  EXPECT_EQ(RunPass(files, "/maps/roads.mp.gz").result.output, PassResult::Output::kUnchanged);
  EXPECT_EQ(files.Listing(), "roads.mp.gz roads.mp_out.mp.gz");

  files.AddFile("/maps/roads.mp.gz", Gzip(SampleMap() + "[POLYLINE]\r\nLabel=A\r\n[END]\r\n"));
  const PassRun changed = RunPass(files, "/maps/roads.mp.gz");
  EXPECT_EQ(changed.result.output, PassResult::Output::kReplaced);
  EXPECT_EQ(changed.result.backup, "/maps/roads.mp_out.mp.gz.bak");
  EXPECT_EQ(files.Bytes("/maps/roads.mp_out.mp.gz.bak"), first);
  EXPECT_EQ(files.Listing(), "roads.mp.gz roads.mp_out.mp.gz roads.mp_out.mp.gz.bak");
}

// A stream that is cut or damaged fails the run, naming the map; nothing is
// written, an earlier output stays as it was, nothing is left open.
TEST(GzipMap, DamagedOrCutStreamFailsAndWritesNothing) {
  const std::string whole = Gzip(SampleMap());
  const std::string two = Gzip(SampleMap(), 2);
  auto flipped = [](std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int code;
    const char* words;
  };
  const Case cases[] = {
      {"cut in the middle", whole.substr(0, whole.size() / 2), kHandleEof,
       "The gzip data is cut short"},
      {"without its length", whole.substr(0, whole.size() - 4), kHandleEof,
       "The gzip data is cut short"},
      {"the magic bytes alone", whole.substr(0, 2), kHandleEof, "The gzip data is cut short"},
      {"second member cut", two.substr(0, two.size() - 10), kHandleEof,
       "The gzip data is cut short"},
      {"a byte of the data changed", flipped(whole, whole.size() / 2), kInvalidData,
       "The gzip data is damaged"},
      {"its checksum changed", flipped(whole, whole.size() - 6), kInvalidData,
       "The gzip data is damaged"},
      {"something else after it", whole + "junk", kInvalidData, "The gzip data is damaged"},
  };
  for (const Case& c : cases) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (earlier ? ", an earlier output" : ""));
      MemoryFileSystem files;
      files.AddFile("/maps/roads.mp.gz", c.bytes);
      if (earlier) files.AddFile("/maps/roads.mp_out.mp.gz", "earlier");
      const auto before = files.Snapshot();
      LineListLog log;
      try {
        TransferStreetNames(files, "/maps/roads.mp.gz", Mode::kTransfer, kDefaultTypeList, log);
        ADD_FAILURE() << "the run ended";
      } catch (const IoFailure& failure) {
        EXPECT_EQ(failure.code(), c.code);
        EXPECT_EQ(failure.message(), c.words);
        EXPECT_EQ(failure.path(), "/maps/roads.mp.gz");
      }
      EXPECT_EQ(files.Snapshot(), before);
      EXPECT_EQ(files.open_files(), 0);
    }
  }
}

// Progress counts the bytes read from the file, compressed: it ends near
// the file's size, never past it.
TEST(GzipMap, ProgressCountsTheCompressedBytes) {
  class Host : public RunWatch::Host {
   public:
    RunWatch::ClockFunction Clock() {
      return [this] { return now_; };
    }
    void TakeInput(RunWatch&) override { now_ += std::chrono::milliseconds(100); }
    void Show(const RunWatch::Progress& progress) override {
      done.push_back(progress.done);
      last_percent = progress.percent;
    }
    void Clear() override {}
    std::vector<std::uint64_t> done;
    int last_percent = 0;

   private:
    RunWatch::Clock::time_point now_{};
  };
  std::string map;
  for (int i = 0; map.size() < 400000; ++i) {
    map += "[POLYLINE]\r\nType=0x6\r\nLabel=S" + std::to_string(i * 7919 % 100003) + "\r\nData0=(" +
           std::to_string(i) + ",2)\r\n[END]\r\n";
  }
  const std::string gz = Gzip(map);
  MemoryFileSystem files;
  files.AddFile("/maps/roads.mp.gz", gz);
  files.LimitReads(512);
  Host host;
  RunWatch watch(host, host.Clock());
  {
    WatchedFiles watched(files, watch, "/maps/roads.mp.gz", gz.size());
    LineListLog log;
    TransferStreetNames(watched, "/maps/roads.mp.gz", Mode::kScanOnly, "", log);
  }
  ASSERT_GE(host.done.size(), 10u);
  for (const std::uint64_t done : host.done) EXPECT_LE(done, gz.size());
  EXPECT_GE(host.last_percent, 90);
}

TEST(GzipMap, OutputNames) {
  struct Case {
    const char* map;
    const char* output;
  };
  const Case cases[] = {
      {"/maps/roads.mp.gz", "/maps/roads.mp_out.mp.gz"},
      {"/maps/ROADS.MP.GZ", "/maps/ROADS.MP_out.mp.gz"},
      {"roads.gz", "roads_out.mp.gz"},
      {"/maps/roads.mp", "/maps/roads.mp_out.mp"},
      {"/maps/roads.gzip", "/maps/roads.gzip_out.mp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputPathFor(c.map), c.output) << c.map;
    // A folder's run takes neither the output nor its backup for a map.
    EXPECT_FALSE(IsMapName(c.output)) << c.output;
    EXPECT_FALSE(IsMapName(BackupPathFor(c.output))) << c.output;
  }
}

}  // namespace
}  // namespace morvane
