// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "cli_seams.h"
#include "code_page_maps.h"
#include "file.h"
#include "form_description.h"
#include "gpx_file.h"
#include "morvane/transfer_street_names.h"
#include "progress.h"
#include "test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace morvane {
namespace {

using testing::PathFromUtf8;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

using testing::CliResult;
using testing::RunTool;

// Standard error without the counts a run ends with, for the tests about
// the rest of it.
std::string WithoutCounts(const std::string& err) {
  const std::size_t counts = err.find("morvane-cli: mismatches by kind: ");
  if (counts == std::string::npos) return err;
  return err.substr(0, counts);
}

const std::string kMap =
    "[POLYLINE]\r\nType=0x6\r\nLabel=\xcb\xe5\xed\xe8\xed\xe0\r\n[END]\r\n"
    "[POLYLINE]\r\nType=0x16\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n";

// The summary that ends a run of several maps, of a line a map.
std::string Summary(const std::vector<std::string>& maps) {
  std::string text = "morvane-cli: summary of " + std::to_string(maps.size()) + " maps:\n";
  for (const std::string& map : maps) text += "morvane-cli:   " + map + "\n";
  return text;
}

const std::string kClosingUtf8 =
    "\n"
    "Полученый файл результата roads.mp_out.mp необходимо открыть в редакторе GpsMapEdit и "
    "пересохранить. Эта операция вернет строкам правильное местоположение. \n";

TEST(Cli, TransferModeWritesOutputAndUtf8Log) {
  ScratchFolder folder;
  WriteBytes(folder.File("roads.mp"), kMap);
  const auto result = RunTool({folder.File("roads.mp")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "morvane-cli: mismatches by kind: 0 same, 0 near, 1 different; addresses added: 1\n");
  EXPECT_EQ(result.out, "A Координати: (1,2)\nНайдено несовпадений: 1\n" + kClosingUtf8);
  EXPECT_EQ(ReadBytes(folder.File("roads.mp_out.mp")),
            "[POLYLINE]\r\nType=0x6\r\nLabel=\xcb\xe5\xed\xe8\xed\xe0\r\n"
            "StreetDesc=\xcb\xe5\xed\xe8\xed\xe0\r\n[END]\r\n\r\n"
            "[POLYLINE]\r\nType=0x16\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n\r\n");
}

TEST(Cli, OptionsChangeModeTypesAndEncoding) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kMap);
  // --types 0x16 completes nothing here (that polyline has an address already),
  // and 0x6 is no longer listed.
  auto result = RunTool({"--types", "0x16", map});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadBytes(map + "_out.mp").find("StreetDesc=\xcb"), std::string::npos);

  std::filesystem::remove(map + "_out.mp");
  result = RunTool({"--scan", "--raw", map});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.substr(0, 20), "A \xca\xee\xee\xf0\xe4\xe8\xed\xe0\xf2\xe8: (1,2)\n");
  EXPECT_EQ(folder.Listing(), "roads.mp") << "scan-only mode writes nothing";
}

// Without --types the CLI completes the types the window's Edit1 starts
// with, so both tools do the same to a map by default.
TEST(Cli, DefaultTypesAreTheWindows) {
  const int edit = form::FindComponent(form::kForm1, "Edit1");
  ASSERT_GE(edit, 0);
  EXPECT_STREQ(form::kForm1.components[edit].text, kDefaultTypeList);
}

TEST(Cli, FailureKeepsLogAndReportsOnStderr) {
  ScratchFolder folder;
  const auto missing = RunTool({folder.File("missing.mp")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "morvane-cli: " + folder.File("missing.mp") + ": File not found.\n");

  // The file that failed, as GNU tools name it: here the map, there its output.
  const std::string nowhere = folder.File("nowhere/roads.mp");
  const auto no_folder = RunTool({"--scan", nowhere});
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_EQ(no_folder.err, "morvane-cli: " + nowhere + ": Invalid filename.\n");
  // The map is opened before the output is made: it is the one told of.
  const auto no_folder_transfer = RunTool({nowhere});
  EXPECT_EQ(no_folder_transfer.err, "morvane-cli: " + nowhere + ": Invalid filename.\n");
  EXPECT_EQ(folder.Listing(), "");
}

// Each map's report in its own code page, UTF-8 on standard output; a code
// page the tool does not know is told once.
TEST(Cli, ReportInEveryMapsCodePage) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  for (const auto& c : testing::CodePageMaps()) {
    WriteBytes(map, testing::MapBytes(c));
    const auto result = RunTool({"--scan", map});
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.shown) << c.name;
    const bool known = c.declared != "CodePage=866";
    EXPECT_EQ(WithoutCounts(result.err),
              known ? ""
                    : "morvane-cli: " + map +
                          ": code page 866 is not known; its text is shown "
                          "as Windows-1251\n")
        << c.name;
    // --raw: the map's own bytes.
    const auto raw = RunTool({"--scan", "--raw", map});
    EXPECT_EQ(raw.out.rfind(c.street + testing::Cp(" Координати: "), 0), 0u) << c.name;
  }
  const auto unknown = std::find_if(testing::CodePageMaps().begin(), testing::CodePageMaps().end(),
                                    [](const auto& c) { return c.declared == "CodePage=866"; });
  WriteBytes(map, testing::MapBytes(*unknown));
  WriteBytes(folder.File("other.mp"), testing::MapBytes(*unknown));
  const auto twice = RunTool({"--scan", map, folder.File("other.mp")});
  EXPECT_EQ(WithoutCounts(twice.err),
            "morvane-cli: " + map +
                ": code page 866 is not known; its text is shown as "
                "Windows-1251\n" +
                Summary({map + ": 1 mismatch", folder.File("other.mp") + ": 1 mismatch"}));
}

// The output's name whole in the closing line, whatever its letters; --raw
// has it in Windows-1251, where a letter it lacks is "?".
TEST(Cli, ClosingLineNamesTheOutputWhole) {
  ScratchFolder folder;
  for (const std::string name : {"道路.mp", "łódź.mp", "дороги.mp"}) {
    const std::string map = folder.File(name);
    WriteBytes(map, kMap);
    const auto result = RunTool({"--scan", map});
    EXPECT_NE(result.out.find("Полученый файл результата " + name + "_out.mp необходимо"),
              std::string::npos)
        << result.out;
  }
  const auto raw = RunTool({"--scan", "--raw", folder.File("道路.mp")});
  EXPECT_NE(raw.out.find("?\?.mp_out.mp"), std::string::npos);
}

// A gzip map on the host's files: its output compressed beside it, or, for
// a stream cut short, a failure naming the map and the folder as it was.
TEST(Cli, GzipMapOnTheHostsFiles) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp.gz");
  WriteBytes(map, testing::Gzip(kMap));
  const auto result = RunTool({map});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(WithoutCounts(result.err), "");
  EXPECT_NE(result.out.find("Полученый файл результата roads.mp_out.mp.gz необходимо"),
            std::string::npos);
  WriteBytes(folder.File("plain.mp"), kMap);
  RunTool({folder.File("plain.mp")});
  EXPECT_EQ(testing::Gunzip(ReadBytes(folder.File("roads.mp_out.mp.gz"))),
            ReadBytes(folder.File("plain.mp_out.mp")));

  const std::string cut = folder.File("cut.mp.gz");
  const std::string whole = testing::Gzip(kMap);
  WriteBytes(cut, whole.substr(0, whole.size() - 8));
  const std::string before = folder.Listing();
  const auto failed = RunTool({cut});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "morvane-cli: " + cut + ": The gzip data is cut short.\n");
  EXPECT_EQ(folder.Listing(), before);
}

// A usage error is one line and where to read more; --help and --version
// go to standard output.
TEST(Cli, Usage) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{}, "no MAP given"},
      {{"--types"}, "--types needs a list"},
      {{"--gpx", ""}, "--gpx needs a file"},
      {{"--csv", ""}, "--csv needs a file"},
      {{"--show"}, "--show needs a list of kinds"},
      {{"--show", "same,typo", "a.mp"},
       "--show takes a comma list of same, near and different, not 'same,typo'"},
      {{"--show", "", "a.mp"}, "--show takes a comma list of same, near and different, not ''"},
      {{"--show", "near,", "a.mp"},
       "--show takes a comma list of same, near and different, not 'near,'"},
      {{"--bogus", "map.mp"}, "unknown option --bogus"},
      {{"a.mp", "--bogus"}, "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    const auto result = RunTool(c.args);
    EXPECT_EQ(result.status, 2) << c.problem;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "morvane-cli: " + c.problem + "\nTry 'morvane-cli --help'.\n");
  }
  const auto help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: morvane-cli [--scan] [--types LIST] [--raw] [--quiet] [--show "
                           "KINDS]\n                   [--gpx FILE] [--csv FILE] [--no-backup] "
                           "MAP...\n",
                           0),
            0u);
  EXPECT_NE(help.out.find(std::string("\"") + kDefaultTypeList + "\"\n"), std::string::npos)
      << "the default list is the engine's";
  const auto version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("morvane-cli ", 0), 0u);
  EXPECT_NE(version.out.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos);
}

// Each map gets its own pass under its own header; a failing map is named on
// stderr and the next one still runs; the options hold for every map.
TEST(Cli, SeveralMapsRunInTurn) {
  ScratchFolder folder;
  const std::string a = folder.File("a.mp");
  const std::string missing = folder.File("missing.mp");
  const std::string b = folder.File("b.mp");
  WriteBytes(a, kMap);
  WriteBytes(b, "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\n[END]\r\n");
  const auto closing = [](const std::string& count, const std::string& name) {
    return "Найдено несовпадений: " + count + "\n\nПолученый файл результата " + name +
           " необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция "
           "вернет строкам правильное местоположение. \n";
  };

  const auto result = RunTool({a, missing, b});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "==> " + a + " <==\nA Координати: (1,2)\n" + closing("1", "a.mp_out.mp") +
                            "\n==> " + missing + " <==\n" +  //
                            "\n==> " + b + " <==\n" + closing("0", "b.mp_out.mp"));
  EXPECT_EQ(result.err,
            "morvane-cli: " + missing + ": File not found.\n" +
                Summary({a + ": 1 mismatch, 1 address added", missing + ": failed: File not found.",
                         b + ": 0 mismatches, 1 address added"}) +
                "morvane-cli: mismatches by kind: 0 same, 0 near, 1 different; "
                "addresses added: 2\n");
  EXPECT_EQ(folder.Listing(), "a.mp a.mp_out.mp b.mp b.mp_out.mp");
  EXPECT_EQ(ReadBytes(b + "_out.mp"),
            "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\nStreetDesc=C\r\n[END]\r\n\r\n");

  std::filesystem::remove(a + "_out.mp");
  std::filesystem::remove(b + "_out.mp");
  const auto scan = RunTool({"--scan", "--types", "0x16", a, b});
  EXPECT_EQ(scan.status, 0);
  EXPECT_EQ(scan.err, Summary({a + ": 1 mismatch", b + ": 0 mismatches"}) +
                          "morvane-cli: mismatches by kind: 0 same, 0 near, 1 different\n");
  EXPECT_EQ(folder.Listing(), "a.mp b.mp") << "--scan holds for every map";
  EXPECT_EQ(RunTool({"--types", "0x16", b, a}).status, 0);
  EXPECT_EQ(ReadBytes(b + "_out.mp").find("StreetDesc="), std::string::npos)
      << "--types holds for every map";
}

TEST(Progress, LineText) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    std::string name;
    std::uint64_t done, total;
    double seconds;
    std::size_t width;
    std::string line;
  };
  const Case cases[] = {
      {"roads.mp", 0, 100 * kMiB, 0.0, 79, "roads.mp: 0% read"},
      {"roads.mp", 50 * kMiB, 100 * kMiB, 0.05, 79, "roads.mp: 50% read"},
      {"roads.mp", 50 * kMiB, 100 * kMiB, 1.0, 79, "roads.mp: 50% read, 50 MiB/s, 0:01 left"},
      {"roads.mp", 30 * kMiB, 10240 * kMiB, 30.0, 79, "roads.mp: 0% read, 1 MiB/s, 2:50:10 left"},
      {"roads.mp", 120 * kMiB, 100 * kMiB, 2.0, 79, "roads.mp: 100% read, 60 MiB/s, 0:00 left"},
      {"/maps/north/roads.mp", 0, kMiB, 0.0, 20, "...roads.mp: 0% read"},
      {"/карты/дороги.mp", 0, kMiB, 0.0, 21, "...дороги.mp: 0% read"},
      {"roads.mp", 0, kMiB, 0.0, 6, ": 0% r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatProgress(c.name, c.done, c.total, c.seconds, c.width), c.line) << c.line;
  }
}

// With the report on the same terminal, the progress line gives way to every
// report line and is gone at the end: the screen is the one without it.
TEST(Cli, ProgressLineLeavesTheScreenAsWithoutIt) {
  ScratchFolder folder;
  const std::string a = folder.File("a.mp");
  const std::string b = folder.File("b.mp");
  WriteBytes(a, kMap);
  WriteBytes(b, kMap);
  const CliResult plain = RunTool({"--scan", a, b});
  ASSERT_EQ(plain.status, 0);

  CliTerminal terminal;
  terminal.width = 60;
  terminal.report_on_terminal = true;
  CliSeams seams;
  seams.progress_threshold = 0;
  const auto on_terminal = [&](const std::vector<std::string>& args) {
    const testing::CapturedStream screen;
    EXPECT_EQ(RunCli(args, screen.file(), screen.file(), terminal, seams), 0);
    return screen.Text();
  };
  const std::string shown = on_terminal({"--scan", a, b});
  EXPECT_NE(shown.find("a.mp: 100% read"), std::string::npos) << shown;
  EXPECT_NE(shown.find("b.mp: 100% read"), std::string::npos) << shown;
  // The counts come last, after the reports.
  const std::string screen = plain.out + plain.err;
  EXPECT_EQ(testing::ScreenAfter(shown), testing::ScreenAfter(screen));

  EXPECT_EQ(on_terminal({"--scan", "--quiet", a, b}), screen);
  seams.progress_threshold = kMap.size();  // only larger maps show it
  EXPECT_EQ(on_terminal({"--scan", a, b}), screen);
}

TEST(Cli, DoubleDashAllowsMapNamedLikeAnOption) {
  ScratchFolder folder;
  const auto result = RunTool({"--scan", "--", "-x.mp"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "morvane-cli: -x.mp: File not found.\n");
}

// A map given with its own output in one run: the output is skipped, as a
// second run over a folder's maps would otherwise take it for a map; the
// status stays. Alone it is a map like any other.
TEST(Cli, OutputsOfTheRunsMapsAreNotTakenForMaps) {
  ScratchFolder folder;
  const std::string a = folder.File("a.mp"), b = folder.File("b.mp");
  WriteBytes(a, kMap);
  WriteBytes(a + "_out.mp", kMap);
  WriteBytes(b, kMap);
  const auto result = RunTool({"--scan", a, a + "_out.mp", b});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(WithoutCounts(result.err), "morvane-cli: " + a +
                                           "_out.mp: skipped, as it is the output of " + a + "\n" +
                                           Summary({a + ": 1 mismatch", b + ": 1 mismatch"}));
  EXPECT_EQ(result.out, RunTool({"--scan", a, b}).out);
  const auto alone = RunTool({"--scan", a + "_out.mp"});
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(WithoutCounts(alone.err), "");
  EXPECT_NE(alone.out.find("a.mp_out.mp_out.mp"), std::string::npos);
}

// A folder runs the maps in and below it, each folder's in name order,
// and a summary of each ends the run; a file that is not a map is read,
// with a warning.
TEST(Cli, AFolderRunsItsMapsAndEndsWithASummary) {
  using namespace std::string_literals;
  ScratchFolder folder;
  const std::string set = folder.File("set"), sub = fs::PathIn(set, "sub");
  const std::string old = fs::PathIn(set, "old");
  std::filesystem::create_directories(PathFromUtf8(sub));
  std::filesystem::create_directories(PathFromUtf8(old));
  const std::string a = fs::PathIn(set, "a.mp"), b = fs::PathIn(set, "B.mp.gz");
  const std::string junk = fs::PathIn(set, "junk.mp"), d = fs::PathIn(sub, "d.mp");
  const std::string cyrillic = fs::PathIn(set, "Карта.mp");
  for (const std::string& map : {a, d, cyrillic}) WriteBytes(map, kMap);
  WriteBytes(b, "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\n[END]\r\n");
  WriteBytes(junk, "\177ELF\x02\x01\x01\0\0\0"s);
  WriteBytes(fs::PathIn(set, "notes.txt"), kMap);
  WriteBytes(fs::PathIn(old, "x.mp_out.mp"), kMap);
  WriteBytes(fs::PathIn(old, "x.mp_out.mp.bak"), kMap);

  const auto result = RunTool({set});
  EXPECT_EQ(result.status, 0);
  const std::string not_a_map =
      "morvane-cli: " + junk +
      ": does not look like a Polish-format map (no [IMG ID], [POLYLINE] or [END] line, or NUL "
      "bytes); it was read as one\n";
  EXPECT_EQ(
      WithoutCounts(result.err),
      not_a_map +
          Summary({a + ": 1 mismatch, 1 address added", b + ": 0 mismatches, 1 address added",
                   junk + ": 0 mismatches, 0 addresses added", d + ": 1 mismatch, 1 address added",
                   cyrillic + ": 1 mismatch, 1 address added"}));
  EXPECT_NE(result.out.find("==> " + d + " <==\nA Координати: (1,2)\n"), std::string::npos);

  const auto none = RunTool({"--scan", old, d});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(WithoutCounts(none.err),
            "morvane-cli: " + old + ": No maps (.mp, .mp.gz) in this folder.\n");

#ifndef _WIN32
  // A folder that cannot be read fails, and the rest run (where permissions
  // hold: not for root); a link back up is not followed round.
  std::filesystem::create_directory_symlink("..", PathFromUtf8(fs::PathIn(sub, "up")));
  std::filesystem::permissions(PathFromUtf8(old), std::filesystem::perms::none);
  const bool unreadable = ::geteuid() != 0;
  const auto scan = RunTool({"--scan", set});
  std::filesystem::permissions(PathFromUtf8(old), std::filesystem::perms::owner_all);
  EXPECT_EQ(scan.status, unreadable ? 1 : 0);
  EXPECT_EQ(WithoutCounts(scan.err),
            (unreadable ? "morvane-cli: " + old + ": File access denied.\n" : "") + not_a_map +
                Summary({a + ": 1 mismatch", b + ": 0 mismatches", junk + ": 0 mismatches",
                         d + ": 1 mismatch", cyrillic + ": 1 mismatch"}));
#endif
}

// An earlier output is kept as MAP_out.mp.bak, an older backup gone;
// --no-backup keeps none.
TEST(Cli, EarlierOutputIsKeptUnlessTold) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kMap);
  WriteBytes(map + "_out.mp", "re-saved by hand");
  WriteBytes(map + "_out.mp.bak", "older");
  EXPECT_EQ(RunTool({map}).status, 0);
  EXPECT_EQ(ReadBytes(map + "_out.mp.bak"), "re-saved by hand");
  const std::string output = ReadBytes(map + "_out.mp");
  WriteBytes(map + "_out.mp", "re-saved again");
  EXPECT_EQ(RunTool({"--no-backup", map}).status, 0);
  EXPECT_EQ(ReadBytes(map + "_out.mp"), output);
  EXPECT_EQ(ReadBytes(map + "_out.mp.bak"), "re-saved by hand");
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp roads.mp_out.mp.bak");
}

// --gpx: what a real GPX reader (gpsbabel) reads of the file matches the
// report, for maps with good, broken and no coordinates, names XML must
// escape, and two maps in one run.
#ifndef _WIN32
std::string Command(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      out.append(buffer, got);
    }
    ::pclose(pipe);
  }
  return out;
}

// The waypoints, tracks and points gpsbabel reads, one line each; their
// symbols and kinds too when asked.
std::vector<std::string> GpsbabelReads(const std::string& gpx, bool kinds = false) {
  const std::string text = Command("gpsbabel -t -w -i gpx -f '" + gpx + "' -o gpx -F -");
  std::vector<std::string> read;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    line.erase(0, line.find_first_not_of(' '));
    for (const char* kept : {"<wpt ", "<trk>", "<trkpt ", "<name>", "<desc>"}) {
      if (line.rfind(kept, 0) == 0) read.push_back(line);
    }
    if (kinds && (line.rfind("<sym>", 0) == 0 || line.rfind("<type>", 0) == 0)) {
      read.push_back(line);
    }
  }
  return read;
}

TEST(Cli, GpxFileAsAGpxReaderReadsIt) {
  ScratchFolder folder;
  const std::string a = folder.File("a.mp"), b = folder.File("b.mp");
  WriteBytes(a,
             "[POLYLINE]\r\nStreetDesc=Lenina\r\nLabel=Pushkina\r\n"
             "Data0=(55.1,37.2),(55.3,37.4)\r\n[END]\r\n"
             "[POLYLINE]\r\nStreetDesc=Broken\r\nLabel=B\r\nData0=(55.1;37.2)\r\n[END]\r\n"
             "[POLYLINE]\r\nStreetDesc=A<B & \"C\" 'D'\x01"
             "E\r\nLabel=L\r\n"
             "Data0=(-33.5,151.25)\r\n[END]\r\n");
  WriteBytes(b,
             "[IMG ID]\r\nCodePage=1250\r\n[END-IMG ID]\r\n[POLYLINE]\r\nStreetDesc=\xa3\xf3"
             "dzka\r\nLabel=X\r\nData0=(51.7,19.4)\r\n[END]\r\n");
  const std::string gpx = folder.File("m.gpx");
  const auto result = RunTool({"--scan", "--gpx", gpx, a, b});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(WithoutCounts(result.err),
            "morvane-cli: " + gpx +
                ": 1 of the mismatches has no coordinates that read as latitude and longitude; "
                "it is not in it\n" +
                Summary({a + ": 3 mismatches", b + ": 1 mismatch"}));
  // The report is the one without --gpx.
  EXPECT_EQ(result.out, RunTool({"--scan", a, b}).out);
  EXPECT_EQ(GpsbabelReads(gpx), (std::vector<std::string>{
                                    R"(<wpt lat="55.100000000" lon="37.200000000">)",
                                    "<name>Lenina</name>",
                                    "<desc>Label=Pushkina (a.mp)</desc>",
                                    R"(<wpt lat="-33.500000000" lon="151.250000000">)",
                                    "<name>A&lt;B &amp; &quot;C&quot; 'D'\uFFFDE</name>",
                                    "<desc>Label=L (a.mp)</desc>",
                                    R"(<wpt lat="51.700000000" lon="19.400000000">)",
                                    "<name>Łódzka</name>",
                                    "<desc>Label=X (b.mp)</desc>",
                                    "<trk>",
                                    "<name>Lenina</name>",
                                    R"(<trkpt lat="55.100000000" lon="37.200000000"/>)",
                                    R"(<trkpt lat="55.300000000" lon="37.400000000"/>)",
                                    "<trk>",
                                    "<name>A&lt;B &amp; &quot;C&quot; 'D'\uFFFDE</name>",
                                    R"(<trkpt lat="-33.500000000" lon="151.250000000"/>)",
                                    "<trk>",
                                    "<name>Łódzka</name>",
                                    R"(<trkpt lat="51.700000000" lon="19.400000000"/>)",
                                }));
  // A map with no mismatch: a file with none.
  WriteBytes(a, "[POLYLINE]\r\nLabel=A\r\n[END]\r\n");
  EXPECT_EQ(RunTool({"--scan", "--gpx", gpx, a}).status, 0);
  EXPECT_EQ(GpsbabelReads(gpx), std::vector<std::string>{});
}

// Long roads keep every point: the report shows the whole list, the GPX
// reader reads every point of the track.
TEST(Cli, LongRoadsKeepEveryPoint) {
  ScratchFolder folder;
  const std::string map = folder.File("long.mp");
  std::string bytes;
  std::vector<std::string> lists;
  for (const int points : {600, 5000}) {
    std::string list;
    for (int i = 0; i < points; ++i) {
      list += (i > 0 ? ",(" : "(") + std::to_string(50 + i / 1000) + "." +
              std::to_string(100000 + i % 1000) + ",3" + std::to_string(points % 10) + ".123456)";
    }
    lists.push_back(list);
    bytes += "[POLYLINE]\r\nStreetDesc=A" + std::to_string(points) +
             "\r\nLabel=B\r\nData0=" + list + "\r\n[END]\r\n";
  }
  WriteBytes(map, bytes);
  const std::string gpx = folder.File("long.gpx");
  const auto result = RunTool({"--scan", "--gpx", gpx, map});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(WithoutCounts(result.err), "");
  EXPECT_EQ(result.out.substr(0, result.out.find("Найдено")),
            "A600 Координати: " + lists[0] + "\nA5000 Координати: " + lists[1] + "\n");
  const std::vector<std::string> read = GpsbabelReads(gpx);
  EXPECT_EQ(std::count_if(read.begin(), read.end(),
                          [](const std::string& line) { return line.rfind("<trkpt ", 0) == 0; }),
            5600);
  EXPECT_EQ(std::count(read.begin(), read.end(), "<trk>"), 2);
}
#endif

// A mismatch of each kind, and a road known by its number alone.
const std::string kKindsMap = testing::Cp(
    "[POLYLINE]\r\nType=0x6\r\nStreetDesc=улица Мира\r\nLabel=ул. Мира\r\n"
    "Data0=(55.1,37.2)\r\n[END]\r\n"
    "[POLYLINE]\r\nType=0x6\r\nStreetDesc=Садовая\r\nLabel=Садовя\r\n"
    "Data0=(55.2,37.3),(55.4,37.5)\r\n[END]\r\n"
    "[POLYLINE]\r\nType=0x6\r\nStreetDesc==Ленина\r\nLabel=Пушкина, 5\r\n"
    "Data0=(-55.3,37.4)\r\n[END]\r\n"
    "[POLYLINE]\r\nType=0x1\r\nLabel=~[0x05]P-23\r\nData0=(1,2)\r\n[END]\r\n");

const std::string kSameLine = "улица Мира Координати: (55.1,37.2)\n";
const std::string kNearLine = "Садовая Координати: (55.2,37.3),(55.4,37.5)\n";
const std::string kDifferentLine = "=Ленина Координати: (-55.3,37.4)\n";

// --show hides kinds from the report, which counts those shown and says what
// it hid; standard error counts every kind, and the addresses in transfer mode.
TEST(Cli, ShowHidesKindsAndTheRunCountsThem) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kKindsMap);
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  const std::string all = kSameLine + kNearLine + kDifferentLine + "Найдено несовпадений: 3\n";
  const Case cases[] = {
      {{"--scan"}, all},
      {{"--scan", "--show", "different,same,near"}, all},
      {{"--scan", "--show", "near,different"},
       kNearLine + kDifferentLine +
           "Найдено несовпадений: 2\nСкрыто несовпадений: 1 (одинаковы при чтении: 1)\n"},
      {{"--scan", "--show", "same"},
       kSameLine + "Найдено несовпадений: 1\n"
                   "Скрыто несовпадений: 2 (похоже на опечатку: 1, различны: 1)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(map);
    const auto result = RunTool(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.report + kClosingUtf8) << args[2];
    EXPECT_EQ(result.err, "morvane-cli: mismatches by kind: 1 same, 1 near, 1 different\n");
  }
  const auto transfer = RunTool({map});
  EXPECT_EQ(transfer.out, all + kClosingUtf8);
  EXPECT_EQ(transfer.err,
            "morvane-cli: mismatches by kind: 1 same, 1 near, 1 different; addresses added: 0\n"
            "morvane-cli: labels that are only a road number, given no address: 1\n");
  EXPECT_EQ(ReadBytes(map + "_out.mp").find("StreetDesc=~"), std::string::npos);
}

#ifndef _WIN32
// --csv: Python's csv module reads the rows shown, as they are in the report.
TEST(Cli, CsvFileAsPythonReadsIt) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kKindsMap);
  const std::string csv = folder.File("m.csv");
  const auto result = RunTool({"--scan", "--show", "near,different", "--csv", csv, map});
  EXPECT_EQ(result.status, 0);
  const std::string bytes = ReadBytes(csv);
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBFmap,kind,", 0), 0u);
  const std::string read = Command(
      "python3 -c 'import csv,sys\n"
      "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f:\n"
      "  for row in csv.reader(f): print(\"|\".join(row))' '" +
      csv + "'");
  EXPECT_EQ(read,
            "map|kind|street|label|latitude|longitude|points|coordinates\n"
            "roads.mp|near|Садовая|Садовя|55.2|37.3|2|(55.2,37.3),(55.4,37.5)\n"
            "roads.mp|different|'=Ленина|Пушкина, 5|-55.3|37.4|1|(-55.3,37.4)\n");
}

// --gpx: the kind of each waypoint and track, and its symbol, as gpsbabel
// reads them.
TEST(Cli, GpxCarriesEachKind) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kKindsMap);
  const std::string gpx = folder.File("m.gpx");
  ASSERT_EQ(RunTool({"--scan", "--show", "same,near", "--gpx", gpx, map}).status, 0);
  std::vector<std::string> kinds;
  for (const std::string& line : GpsbabelReads(gpx, true)) {
    if (line.rfind("<type>", 0) == 0 || line.rfind("<sym>", 0) == 0) kinds.push_back(line);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"<sym>Flag, Green</sym>", "<type>same</type>",
                                             "<sym>Flag, Blue</sym>", "<type>near</type>",
                                             "<type>same</type>", "<type>near</type>"}));
}
#endif

// The CSV file is refused as the GPX file is, and the two may not be one.
TEST(Cli, CsvTargetsAreRefusedAsGpxTargets) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kMap);
  const std::string both = folder.File("m.out");
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"--csv", map, map}, "--csv " + map + " is the map " + map},
      {{"--csv", map + "_out.mp", map}, "--csv " + map + "_out.mp is the output of " + map},
      {{"--gpx", both, "--csv", both, map},
       "--csv " + both + " is also the file of another export"},
  };
  for (const Case& c : cases) {
    const auto result = RunTool(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "morvane-cli: " + c.problem + "\nTry 'morvane-cli --help'.\n");
  }
  EXPECT_EQ(folder.Listing(), "roads.mp");
  // A run that fails keeps an earlier file.
  const std::string csv = folder.File("m.csv");
  WriteBytes(csv, "earlier");
  const auto failed = RunTool({"--scan", "--csv", csv, map, folder.File("missing.mp")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("morvane-cli: " + csv + ": not written, as a map failed\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(csv), "earlier");
}

// A GPX file that cannot be written, or that is a map or an output, stops
// the run before any map is read; a run that fails keeps an earlier file.
TEST(Cli, GpxFileFailures) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kMap);
  const std::string nowhere = folder.File("nowhere/m.gpx");
  const auto missing_folder = RunTool({"--gpx", nowhere, map});
  EXPECT_EQ(missing_folder.status, 1);
  EXPECT_EQ(missing_folder.out, "");
  EXPECT_EQ(missing_folder.err, "morvane-cli: " + nowhere + ": Invalid filename.\n");
  EXPECT_EQ(folder.Listing(), "roads.mp") << "nothing is written";

  const std::string gpx = folder.File("m.gpx");
  WriteBytes(gpx, "earlier");
  const auto failed = RunTool({"--scan", "--gpx", gpx, map, folder.File("missing.mp")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("morvane-cli: " + gpx + ": not written, as a map failed\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(gpx), "earlier");
  EXPECT_EQ(folder.Listing(), "m.gpx roads.mp");
}

}  // namespace
}  // namespace morvane
