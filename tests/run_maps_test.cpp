// SPDX-License-Identifier: GPL-3.0-or-later
// The run of maps every front end uses: which maps run and what each front
// end hears of them, the files byte for byte, the export, the refused
// export targets, and re-runs that keep every edit.
#include "morvane/run_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "line_list_log.h"
#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "morvane/map_names.h"
#include "morvane/run_log.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::Call;
using testing::MemoryFileSystem;

const std::string kMap =
    "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\n[END]\r\n"
    "[POLYLINE]\r\nStreetDesc=S\r\nLabel=L\r\nData0=(55.5,37.5)\r\n[END]\r\n";

// The output and run log of `bytes` as a map, from the pass alone.
std::string OutputOf(const std::string& bytes) {
  // Computes the expected output by running the pass alone on a fresh in-memory file system. The
  // run tests then compare RunMaps against what that same pass writes, not against hand-written
  // text. The pass's log is dropped, and the output is read from the map's path with "_out.mp"
  // appended.
  MemoryFileSystem files;
  files.AddFile("/maps/m.mp", bytes);
  LineListLog log;
  TransferStreetNames(files, "/maps/m.mp", Mode::kTransfer, kDefaultTypeList, log);
  return files.Bytes("/maps/m.mp_out.mp");
}

// What a front end hears, one line each.
class Recorder : public RunListener {
 public:
  // Every callback appends one line here, in call order, and each test compares the whole list (or
  // its last line) against the lines it expects.
  std::vector<std::string> heard;

  void Refused(const ExportClash& clash) override {
    // The name is picked by the integer value of clash.with, so this array must follow the order
    // of ExportClash::With.
    const char* with[] = {"map", "output", "backup", "export"};
    heard.push_back("refused " + clash.target + " " + with[static_cast<int>(clash.with)] + " " +
                    clash.other);
  }
  void Skipped(const std::string& map, Skip why, const std::string& other) override {
    // Skip::kOutput reads as "output of" and any other reason as "again"; `other` is the map the
    // skipped file belongs to, or the name it was already given as.
    heard.push_back("skipped " + map + (why == Skip::kOutput ? " output of " : " again ") + other);
  }
  // The place is shown one-based, so index 1 of count 3 reads "2/3". The returned log writes its
  // line count into `heard` only when it is destroyed, which is why "N lines" comes after "report"
  // and before "ended" or "failed" in the expected lists.
  std::unique_ptr<Findings> Report(const std::string& map, MapPlace place) override {
    heard.push_back("report " + map + " " + std::to_string(place.index + 1) + "/" +
                    std::to_string(place.count));
    struct Log : LineListLog {
      explicit Log(std::vector<std::string>& heard) : heard_(heard) {}
      ~Log() override { heard_.push_back(std::to_string(lines.size()) + " lines"); }
      std::vector<std::string>& heard_;
    };
    return std::make_unique<Log>(heard);
  }
  void Ended(const std::string& map, const PassResult& result) override {
    // Indexed by the integer value of the pass's output result; " kept as" and the backup path are
    // added only when the result names a backup.
    const char* output[] = {"none", "created", "replaced", "unchanged"};
    heard.push_back("ended " + map + " " + output[static_cast<int>(result.output)] +
                    (result.backup.empty() ? "" : " kept as " + result.backup));
  }
  void Failed(const FailureText& failure) override {
    heard.push_back("failed " + failure.path + ": " + failure.words);
  }
  void Exported(const std::string& path, std::size_t without) override {
    heard.push_back("exported " + path + " without " + std::to_string(without));
  }
  void NotExported(const std::string& path) override { heard.push_back("not exported " + path); }
};

// Stops the run at the `at`-th read of any file.
class StopAt : public RunWatch::Host {
 public:
  explicit StopAt(int at) : at_(at) {}
  // Only the at-th TakeInput stops the run; after that reads_ has passed at_, so later reads never
  // call Stop again.
  void TakeInput(RunWatch& watch) override {
    if (++reads_ == at_) watch.Stop();
  }
  void Show(const RunWatch::Progress&) override {}

 private:
  int at_;
  int reads_ = 0;
};

// One scenario of the run table: the maps given, optional extra files, every line the listener
// must hear, and whether the run must report a failure.
struct RunCase {
  const char* what;
  std::vector<std::string> maps;
  // May be null, in which case the file system holds only the two maps.
  std::function<void(MemoryFileSystem&)> arrange;
  std::vector<std::string> heard;
  // Each file afterwards, beside the maps: OUT(name) is the pass's output of
  // the map of that name.
  std::map<std::string, std::string> outputs;
  bool failed = false;
};

const std::string kA = "/maps/a.mp", kB = "/maps/b.mp";

TEST(RunMaps, EachFrontEndHearsTheRunAndTheFilesAreTheOnesPromised) {
  const std::string other = "[POLYLINE]\r\nType=0x6\r\nLabel=B\r\n[END]\r\n";
  const RunCase cases[] = {
      {"one map",
       {kA},
       nullptr,
       {"report /maps/a.mp 1/1", "4 lines", "ended /maps/a.mp created"},
       {{kA + "_out.mp", OutputOf(kMap)}}},
      {"several",
       {kA, kB},
       nullptr,
       {"report /maps/a.mp 1/2", "4 lines", "ended /maps/a.mp created", "report /maps/b.mp 2/2",
        "3 lines", "ended /maps/b.mp created"},
       {{kA + "_out.mp", OutputOf(kMap)}, {kB + "_out.mp", OutputOf(other)}}},
      {"a map with its output",
       {kA, kA + "_out.mp"},
       [](MemoryFileSystem& files) { files.AddFile(kA + "_out.mp", "edited\r\n"); },
       {"report /maps/a.mp 1/1", "4 lines",
        "ended /maps/a.mp replaced kept as /maps/a.mp_out.mp.bak",
        "skipped /maps/a.mp_out.mp output of /maps/a.mp"},
       {{kA + "_out.mp", OutputOf(kMap)}, {kA + "_out.mp.bak", "edited\r\n"}}},
      {"the output given first, and a map given again by another name",
       {kA + "_out.mp", kA, "/maps/./a.mp"},
       nullptr,
       {"skipped /maps/a.mp_out.mp output of /maps/a.mp", "report /maps/a.mp 1/1", "4 lines",
        "ended /maps/a.mp created", "skipped /maps/./a.mp again /maps/a.mp"},
       {{kA + "_out.mp", OutputOf(kMap)}}},
      {"a missing map between two",
       {kA, "/maps/missing.mp", kB},
       nullptr,
       {"report /maps/a.mp 1/3", "4 lines", "ended /maps/a.mp created",
        "report /maps/missing.mp 2/3", "0 lines", "failed /maps/missing.mp: File not found.",
        "report /maps/b.mp 3/3", "3 lines", "ended /maps/b.mp created"},
       {{kA + "_out.mp", OutputOf(kMap)}, {kB + "_out.mp", OutputOf(other)}},
       true},
      {"a failure in the middle of the first",
       {kA, kB},
       [](MemoryFileSystem& files) {
         // LimitReads(16) makes the first map take several reads, so the failure at the third
         // ReadSome call lands in its middle. Its code 1005 reaches the listener as "I/O error
         // 1005.", and b.mp still runs.
         files.LimitReads(16);
         files.FailAt({Call::kReadSome, 3, 1005});
       },
       {"report /maps/a.mp 1/2", "0 lines", "failed /maps/a.mp: I/O error 1005.",
        "report /maps/b.mp 2/2", "3 lines", "ended /maps/b.mp created"},
       {{kB + "_out.mp", OutputOf(other)}},
       true},
      {"an output the folder will not take",
       {kA},
       [](MemoryFileSystem& files) {
         // The first open for writing is refused with kAccessDenied. The failure is reported
         // against the folder "/maps" rather than the map, and no output appears.
         files.FailAt({Call::kOpenForWriting, 1, kAccessDenied});
       },
       {"report /maps/a.mp 1/1", "0 lines", "failed /maps: File access denied."},
       {},
       true},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file system for each case, holding both maps even when a case names only one.
    MemoryFileSystem files;
    files.AddFile(kA, kMap);
    files.AddFile(kB, other);
    if (c.arrange) c.arrange(files);
    // Expected files start as everything present before the run, so any file the case does not
    // name, the maps included, must stay byte for byte as it was.
    auto expected = files.Snapshot();
    for (const auto& [name, bytes] : c.outputs) expected[name] = bytes;
    RunRequest request;
    request.maps = c.maps;
    Recorder recorder;
    const RunOutcome outcome = RunMaps(files, request, recorder);
    EXPECT_EQ(recorder.heard, c.heard);
    EXPECT_EQ(files.Snapshot(), expected);
    EXPECT_EQ(outcome.failed, c.failed);
    // No watch is passed, so no case may end as stopped.
    EXPECT_FALSE(outcome.stopped);
    // Every file must be closed again, even after a failed read or open.
    EXPECT_EQ(files.open_files(), 0);
  }
}

// The export holds the mismatches of every map of the run, and is written
// only when every map went well; an earlier file then stays.
TEST(RunMaps, TheExportHoldsTheWholeRun) {
  MemoryFileSystem files;
  files.AddFile(kA, kMap);
  files.AddFile(kB, "[POLYLINE]\r\nStreetDesc=T\r\nLabel=M\r\nData1=(56.5,38.5)\r\n[END]\r\n");
  // An existing file at the export path; the first run, which goes well, writes over it.
  files.AddFile("/maps/m.gpx", "earlier");
  RunRequest request;
  request.mode = Mode::kScanOnly;
  request.maps = {kA, kB};
  request.gpx = "/maps/m.gpx";
  Recorder recorder;
  const RunOutcome outcome = RunMaps(files, request, recorder);
  // The export is the last thing heard, after the "ended" line of every map.
  EXPECT_EQ(recorder.heard.back(), "exported /maps/m.gpx without 0");
  const std::string& gpx = files.Bytes("/maps/m.gpx");
  EXPECT_NE(gpx.find(R"(<wpt lat="55.5" lon="37.5">)"), std::string::npos) << gpx;
  // Without a Data0= line, a road lies where its first other level does.
  EXPECT_NE(gpx.find(R"(<wpt lat="56.5" lon="38.5">)"), std::string::npos) << gpx;
  // Each waypoint names the file name of the map it came from, in parentheses.
  EXPECT_NE(gpx.find("(a.mp)"), std::string::npos);
  EXPECT_NE(gpx.find("(b.mp)"), std::string::npos);
  ASSERT_EQ(outcome.mismatches.size(), 2u);
  // Mismatches follow the order of the maps, so index 1 is the one from b.mp.
  EXPECT_EQ(outcome.mismatches[1].coordinates, "(56.5,38.5)");

  // Same request with a missing second map: the run fails, the listener hears "not exported", and
  // the GPX keeps the bytes of the first run.
  request.maps = {kA, "/maps/missing.mp"};
  Recorder failing;
  EXPECT_TRUE(RunMaps(files, request, failing).failed);
  EXPECT_EQ(failing.heard.back(), "not exported /maps/m.gpx");
  EXPECT_EQ(files.Bytes("/maps/m.gpx"), gpx);
}

// Hidden kinds leave the report and both exports; every kind, the addresses
// added and the labels that gave none are counted over the maps that ended.
TEST(RunMaps, HiddenKindsLeaveEveryExportAndEveryKindIsCounted) {
  MemoryFileSystem files;
  // Cp turns the UTF-8 text into CP1251 bytes, the form the map file holds. The three polylines
  // give three different kinds of result for the counts checked below.
  files.AddFile(kA, testing::Cp("[POLYLINE]\r\nStreetDesc=улица Мира\r\nLabel=ул. Мира\r\n"
                                "Data0=(1,2)\r\n[END]\r\n"
                                "[POLYLINE]\r\nStreetDesc=Ленина\r\nLabel=Пушкина\r\n"
                                "Data0=(3,4)\r\n[END]\r\n"
                                "[POLYLINE]\r\nType=0x6\r\nLabel=~[0x05]P-23\r\n[END]\r\n"));
  files.AddFile(kB, kMap);
  RunRequest request;
  request.maps = {kA, kB};
  // Only kDifferent is shown, so the Мира pair is absent from both exports while Ленина and the
  // S/L pair of b.mp stay.
  request.shown = KindBit(NameKind::kDifferent);
  request.gpx = "/maps/m.gpx";
  request.csv = "/maps/m.csv";
  Recorder recorder;
  const RunOutcome outcome = RunMaps(files, request, recorder);
  // The CSV is written after the GPX, so its line is heard last.
  EXPECT_EQ(recorder.heard.back(), "exported /maps/m.csv without 0");
  EXPECT_EQ(outcome.by_kind, (std::array<std::uint64_t, 3>{1, 0, 2}));
  EXPECT_EQ(outcome.added, 1u);
  EXPECT_EQ(outcome.number_only, 1u);
  ASSERT_EQ(outcome.mismatches.size(), 2u);
  EXPECT_EQ(outcome.mismatches[0].street, "Ленина");
  const std::string gpx = files.Bytes("/maps/m.gpx");
  EXPECT_EQ(gpx.find("Мира"), std::string::npos);
  EXPECT_NE(gpx.find("Ленина"), std::string::npos);
  const std::string csv = files.Bytes("/maps/m.csv");
  EXPECT_EQ(csv.find("Мира"), std::string::npos);
  // A row holds the map's file name, the kind, the street, the label and the two coordinates as
  // separate fields.
  EXPECT_NE(csv.find("a.mp,different,Ленина,Пушкина,3,4,1"), std::string::npos) << csv;
}

// A CSV file that cannot be written stops the run before any map is read,
// and leaves no GPX file behind.
TEST(RunMaps, AnExportThatCannotBeOpenedStopsTheRun) {
  MemoryFileSystem files;
  files.AddFile(kA, kMap);
  RunRequest request;
  request.maps = {kA};
  request.gpx = "/maps/m.gpx";
  request.csv = "/nowhere/m.csv";
  Recorder recorder;
  const RunOutcome outcome = RunMaps(files, request, recorder);
  EXPECT_TRUE(outcome.failed);
  ASSERT_EQ(recorder.heard.size(), 1u);
  // Only the prefix is pinned; rfind at position 0 returns 0 just when the line starts with it.
  // The words after the colon may vary.
  EXPECT_EQ(recorder.heard[0].rfind("failed /nowhere/m.csv: ", 0), 0u) << recorder.heard[0];
  // Only the map is left: the GPX named first was not left behind, and no output of a.mp was made.
  EXPECT_EQ(files.Listing(), "a.mp");
}

// A stop at any read of a run of two maps: the map that ended keeps its
// output, the one stopped leaves everything as it was, and nothing more runs.
TEST(RunMaps, AStopAtEveryReadEndsTheRunThere) {
  // Moves the stop one read later each time, with a fresh file system, until a run ends without
  // being stopped.
  for (int at = 1;; ++at) {
    SCOPED_TRACE("stopped at read " + std::to_string(at));
    MemoryFileSystem files;
    files.AddFile(kA, kMap);
    files.AddFile(kB, kMap);
    // Many short reads give many places to stop, in both maps.
    files.LimitReads(32);
    StopAt host(at);
    RunWatch watch(host);
    RunRequest request;
    request.maps = {kA, kB};
    // Mismatches are kept so their count can be checked against the maps that ended.
    request.keep_mismatches = true;
    Recorder recorder;
    const RunOutcome outcome = RunMaps(files, request, recorder, &watch);
    EXPECT_EQ(files.open_files(), 0);
    if (!outcome.stopped) {
      // A whole run takes more than four reads, so at least the stops at reads 1 to 4 were each
      // exercised.
      EXPECT_GT(at, 4);
      EXPECT_EQ(outcome.ended, 2u);
      break;
    }
    EXPECT_EQ(outcome.mismatches.size(), outcome.ended) << "one mismatch a map that ended";
    // a.mp has an output only when it ended before the stop; b.mp is last, so a stopped run never
    // ended it.
    EXPECT_EQ(files.Has(kA + "_out.mp"), outcome.ended == 1);
    EXPECT_FALSE(files.Has(kB + "_out.mp"));
    // Two maps plus one output for each map that ended: no temporary or backup file may remain.
    EXPECT_EQ(files.FileCount(), 2u + outcome.ended);
    // Bounds the loop in case every read keeps stopping the run.
    ASSERT_LT(at, 100);
  }
}

// An export that would overwrite a file of the run is refused before any
// map is read, judged by the file itself: a second name of it is caught.
TEST(RunMaps, ExportsThatAreFilesOfTheRunAreRefused) {
  // Runs on the real file system in a scratch folder, because hard links, symbolic links and a
  // second spelling of a path need real files.
  testing::ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  const std::string output = map + "_out.mp", backup = output + ".bak";
  testing::WriteBytes(map, kMap);
  testing::WriteBytes(output, "edited\r\n");
  testing::WriteBytes(backup, "older\r\n");
  // One error code serves both calls; each std::filesystem call clears it on success, so each flag
  // reflects its own call.
  std::error_code error;
  std::filesystem::create_hard_link(testing::PathFromUtf8(backup),
                                    testing::PathFromUtf8(folder.File("backup-link")), error);
  // Links may not be supported where the test runs; targets that need them are skipped then.
  const bool hard_links = !error;
  std::filesystem::create_symlink(testing::PathFromUtf8(map),
                                  testing::PathFromUtf8(folder.File("map-link")), error);
  const bool symbolic_links = !error;
  const auto before = folder.Listing();
  struct Target {
    std::string path;
    bool possible;
    std::string heard;
  };
  // Each target overwrites a file of the run under its own name, a "./" spelling, a hard link or a
  // symbolic link, and must be heard as a clash with that file's role and the map.
  const Target targets[] = {
      {map, true, "map"},
      {output, true, "output"},
      {backup, true, "backup"},
      {folder.File("./roads.mp_out.mp"), true, "output"},
      {folder.File("backup-link"), hard_links, "backup"},
      {folder.File("map-link"), symbolic_links, "map"},
  };
  for (const Target& target : targets) {
    if (!target.possible) continue;
    SCOPED_TRACE(target.path);
    RunRequest request;
    request.maps = {map};
    request.gpx = target.path;
    Recorder recorder;
    // A refusal is the only thing heard: the folder listing, the edited output and the older
    // backup all stay as they were.
    EXPECT_TRUE(RunMaps(fs::HostFileSystem(), request, recorder).refused);
    EXPECT_EQ(recorder.heard,
              std::vector<std::string>{"refused " + target.path + " " + target.heard + " " + map});
    EXPECT_EQ(folder.Listing(), before);
    EXPECT_EQ(testing::ReadBytes(output), "edited\r\n");
    EXPECT_EQ(testing::ReadBytes(backup), "older\r\n");
  }
  // Two exports of a run are two files.
  const auto twice =
      FindExportClash(fs::HostFileSystem(), {map}, {folder.File("m.gpx"), folder.File("./m.gpx")});
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(twice->with, ExportClash::With::kExport);
  EXPECT_FALSE(FindExportClash(fs::HostFileSystem(), {map}, {folder.File("m.gpx")}));
}

// What a re-run does to an output the user edited and to its backup,
// modelled: a new output that is the one there leaves both alone; any
// other keeps the one there as the backup.
struct Model {
  // An empty optional stands for no file at that path.
  std::optional<std::string> output, backup;
  // Returns whether the output changes. An equal fresh output leaves both alone; otherwise the
  // current output, if any, becomes the backup, so the first run makes no backup.
  bool Run(const std::string& fresh) {
    if (output == fresh) return false;
    if (output) backup = output;
    output = fresh;
    return true;
  }
};

TEST(RunMaps, ReRunsNeverLoseAnEdit) {
  const std::string changed = kMap + "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\n[END]\r\n";
  for (const bool edited : {false, true}) {
    for (const bool map_changed : {false, true}) {
      for (const bool twice : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "edited " << edited << ", map changed " << map_changed
                                          << ", given twice " << twice);
        MemoryFileSystem files;
        files.AddFile(kA, kMap);
        Model model;
        // Three runs per combination: the second applies the edit and/or the map change, and the
        // third repeats with nothing new.
        for (int run = 1; run <= 3; ++run) {
          SCOPED_TRACE("run " + std::to_string(run));
          if (run == 2 && edited) {
            // The edit is appended to the output, and the model takes the edited bytes as its
            // output so the next Run compares against them.
            files.AddFile(kA + "_out.mp", files.Bytes(kA + "_out.mp") + "; edited\r\n");
            model.output = files.Bytes(kA + "_out.mp");
          }
          if (run == 2 && map_changed) files.AddFile(kA, changed);
          // On run 1 the model also returns true, but no file existed, so that run is heard as
          // "created". When edited and the map is unchanged, run 2 finds the fresh output differs
          // from the edited one, so the edit becomes the backup. Run 3 finds it equal and is heard
          // as "unchanged".
          const bool replaced = model.Run(OutputOf(files.Bytes(kA))) && run > 1;
          RunRequest request;
          // "/maps//a.mp" is a second name for the same map; the run skips it, so index 2 below is
          // still the "ended" line of a.mp.
          request.maps = twice ? std::vector<std::string>{kA, "/maps//a.mp"} : std::vector{kA};
          Recorder recorder;
          RunMaps(files, request, recorder);
          EXPECT_EQ(files.Bytes(kA + "_out.mp"), *model.output);
          EXPECT_EQ(files.Has(kA + "_out.mp.bak"), model.backup.has_value());
          if (model.backup) {
            EXPECT_EQ(files.Bytes(kA + "_out.mp.bak"), *model.backup);
          }
          const std::string said =
              "ended /maps/a.mp " + std::string(replaced  ? "replaced kept as /maps/a.mp_out.mp.bak"
                                                : run > 1 ? "unchanged"
                                                          : "created");
          EXPECT_EQ(recorder.heard.at(2), said);
        }
      }
    }
  }
}

// Accepted are .mp and .mp.gz in any ASCII case, Cyrillic names included. The tool's own outputs
// in any case, their backups and temporary files, other extensions, a bare ".mp" and "mp" are all
// rejected.
TEST(MapNames, MapsAreMpAndMpGzButNotTheToolsOwnFiles) {
  const struct {
    const char* name;
    bool map;
  } cases[] = {
      {"roads.mp", true},
      {"ROADS.MP", true},
      {"roads.mp.gz", true},
      {"Roads.Mp.Gz", true},
      {"дороги.mp", true},
      {"roads.mp_out.mp", false},
      {"roads.mp_out.MP", false},
      {"roads.mp_out.mp.gz", false},
      {"roads.mp_out.mp.bak", false},
      {"roads.mp_out.mp.morvane-unfinished-a1b2c3.tmp", false},
      {"roads.gz", false},
      {"roads.txt", false},
      {".mp", false},
      {"mp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMapName(c.name), c.map) << c.name;
}

// Names compare with ASCII case folded; "A.mp" precedes "a10.mp" because '.' is below '1'. Digits
// compare as characters, so "a10" precedes "a2". Names equal after folding tie by raw bytes,
// putting "B.mp" before "b.mp". A Cyrillic name sorts last, since its first UTF-8 byte is above
// every ASCII byte.
TEST(MapNames, OrderIgnoresAsciiCaseAndTiesByBytes) {
  std::vector<std::string> names = {"b.mp", "a10.mp", "C.mp", "B.mp", "a2.mp", "дороги.mp", "A.mp"};
  std::sort(names.begin(), names.end(), NameBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"A.mp", "a10.mp", "a2.mp", "B.mp", "b.mp", "C.mp",
                                             "дороги.mp"}));
}

}  // namespace
}  // namespace morvane
