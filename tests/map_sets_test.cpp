// SPDX-License-Identifier: GPL-3.0-or-later
// Folders of maps: which of their files run and in what order, the summary
// of a run of several maps, and files that are run though they do not look
// like maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_list_log.h"
#include "memory_file_system.h"
#include "morvane/run_maps.h"
#include "pass_buffers.h"

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::MemoryFileSystem;

const std::string kMap =
    "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\n[END]\r\n"
    "[POLYLINE]\r\nStreetDesc=S\r\nLabel=L\r\nData0=(55.5,37.5)\r\n[END]\r\n";

// The maps that run, the failures, and the summary, one line each.
class Heard : public RunListener {
 public:
  std::vector<std::string> lines;

  void Refused(const ExportClash& clash) override { lines.push_back("refused " + clash.target); }
  void Skipped(const std::string& map, Skip, const std::string& other) override {
    lines.push_back("skipped " + map + " for " + other);
  }
  std::unique_ptr<Findings> Report(const std::string& map, MapPlace place) override {
    lines.push_back("run " + map + " " + std::to_string(place.index + 1) + "/" +
                    std::to_string(place.count));
    return std::make_unique<LineListLog>();
  }
  void Failed(const FailureText& failure) override {
    lines.push_back("failed " + failure.path + ": " + failure.words);
  }
  void Finished(const RunOutcome& outcome) override {
    for (const MapSummary& map : outcome.summary) {
      lines.push_back("summary " + map.map + ": " +
                      (map.ended ? std::to_string(map.result.mismatches) + " " +
                                       std::to_string(map.result.added) +
                                       (map.result.looks_like_map ? "" : " not a map")
                                 : "failed " + map.failure.words));
    }
  }
};

RunOutcome RunOver(MemoryFileSystem& files, Heard& heard, std::vector<std::string> maps,
                   Mode mode = Mode::kTransfer) {
  RunRequest request;
  request.maps = std::move(maps);
  request.mode = mode;
  return RunMaps(files, request, heard);
}

// A set as map makers keep one: maps in any case, gzip-named ones, the
// tool's own files beside them, sub-folders, one that cannot be read, and
// a name in Cyrillic (UTF-8, after every ASCII name).
TEST(MapFolders, AFolderRunsEveryMapInAndBelowItInNameOrder) {
  MemoryFileSystem files;
  files.AddFolder("/maps/set");
  files.AddFile("/maps/set/b.mp", kMap);
  files.AddFile("/maps/set/A.MP", kMap);
  files.AddFile("/maps/set/c.Mp.gz", kMap);
  files.AddFile("/maps/set/A.MP_out.mp", kMap);
  files.AddFile("/maps/set/b.mp_out.mp.bak", kMap);
  files.AddFile("/maps/set/b.mp_out.mp.morvane-unfinished-000001.tmp", kMap);
  files.AddFile("/maps/set/notes.txt", "not a map");
  files.AddFile("/maps/set/junk.mp", "PK\x03\x04\0\0"s);
  files.AddFile("/maps/set/\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.mp", kMap);
  files.AddFolder("/maps/set/sub");
  files.AddFile("/maps/set/sub/d.mp", kMap);
  files.AddFolder("/maps/set/sub/deep");
  files.AddFile("/maps/set/sub/deep/e.mp", kMap);
  files.AddFolder("/maps/set/sub/empty");
  files.AddFolder("/maps/set/locked");
  files.AddFile("/maps/set/locked/f.mp", kMap);
  files.DenyListing("/maps/set/locked");

  Heard heard;
  const RunOutcome outcome = RunOver(files, heard, {"/maps/set"}, Mode::kScanOnly);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{
                             "failed /maps/set/locked: File access denied.",
                             "run /maps/set/A.MP 1/7",
                             "run /maps/set/b.mp 2/7",
                             "run /maps/set/c.Mp.gz 3/7",
                             "run /maps/set/junk.mp 4/7",
                             "run /maps/set/sub/d.mp 5/7",
                             "run /maps/set/sub/deep/e.mp 6/7",
                             "run /maps/set/\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.mp 7/7",
                             "summary /maps/set/A.MP: 1 0",
                             "summary /maps/set/b.mp: 1 0",
                             "summary /maps/set/c.Mp.gz: 1 0",
                             "summary /maps/set/junk.mp: 0 0 not a map",
                             "summary /maps/set/sub/d.mp: 1 0",
                             "summary /maps/set/sub/deep/e.mp: 1 0",
                             "summary /maps/set/\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.mp: 1 0",
                         }));
}

TEST(MapFolders, FoldersAndFilesGivenTogether) {
  MemoryFileSystem files;
  files.AddFolder("/maps/none");
  files.AddFile("/maps/none/a.mp_out.mp", kMap);
  files.AddFile("/maps/none/readme.txt", "");
  files.AddFolder("/maps/set");
  files.AddFile("/maps/set/a.mp", kMap);
  files.AddFile("/maps/b.mp", kMap);

  struct Case {
    std::vector<std::string> given;
    bool failed;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      // A folder with no map is a failure; the other maps run all the same.
      {{"/maps/none", "/maps/b.mp"},
       true,
       {"failed /maps/none: No maps (.mp, .mp.gz) in this folder.", "run /maps/b.mp 1/1",
        "summary /maps/b.mp: 1 1"}},
      // The given order holds between the names given; a failing map is
      // summed up with the rest.
      {{"/maps/b.mp", "/maps/missing.mp", "/maps/set/"},
       true,
       {"run /maps/b.mp 1/3", "run /maps/missing.mp 2/3",
        "failed /maps/missing.mp: File not found.", "run /maps/set/a.mp 3/3",
        "summary /maps/b.mp: 1 1", "summary /maps/missing.mp: failed File not found.",
        "summary /maps/set/a.mp: 1 1"}},
      // A map given and found again in its folder runs once.
      {{"/maps/set/a.mp", "/maps/set"},
       false,
       {"run /maps/set/a.mp 1/1", "skipped /maps/set/a.mp for /maps/set/a.mp",
        "summary /maps/set/a.mp: 1 1"}},
  };
  for (const Case& each : cases) {
    MemoryFileSystem run = files;
    Heard heard;
    EXPECT_EQ(RunOver(run, heard, each.given).failed, each.failed) << each.given.front();
    EXPECT_EQ(heard.lines, each.heard) << each.given.front();
  }
}

// Most files picked by mistake hold no section line, or NUL bytes; a map
// holds both kinds of line and no NUL, wherever the reads end.
TEST(MapFolders, FilesThatDoNotLookLikeMaps) {
  struct Case {
    std::string bytes;
    bool map;
  };
  const Case cases[] = {
      {kMap, true},
      {"[IMG ID]\r\nCodePage=1251\r\n[END-IMG ID]\r\n", true},
      {"[POLYLINE]\r\nType=0x1\r\nLabel=A", true},  // cut before its end
      {"[POI]\r\nType=0x2f00\r\n[END]\r\n", true},
      {kMap + "\x1a\0\0\0"s, true},  // nothing after a Ctrl-Z is read
      {"", false},
      {"Just some notes\r\nabout roads\r\n", false},
      {"\x89PNG\r\n\x1a\n"s, false},
      {"[POLYLINE]\r\n\0\0\0\0[END]\r\n"s, false},
      {"[POLYLINE]\r\nLabel=A\0B\r\n[END]\r\n"s, false},
      {"\xff\xfe[\0P\0O\0L\0Y\0L\0I\0N\0E\0]\0\r\0\n\0"s, false},  // UTF-16
  };
  for (const std::size_t reader : {std::size_t{3}, TextLineReader::kBufferSize}) {
    for (const Case& each : cases) {
      MemoryFileSystem files;
      files.AddFile("/maps/m.mp", each.bytes);
      LineListLog log;
      const PassResult result = TransferStreetNames(files, "/maps/m.mp", Mode::kTransfer,
                                                    kDefaultTypeList, log, {reader, 64});
      EXPECT_EQ(result.looks_like_map, each.map)
          << reader << " " << ::testing::PrintToString(each.bytes);
    }
  }
}

}  // namespace
}  // namespace morvane
