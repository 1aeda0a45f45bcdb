// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs no map editor writes but a user may still pick: huge lines, huge
// empty files, control and high bytes, markers cut short, sections never
// closed. Each must give exactly the output and log the line rules imply.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "line_list_log.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::Cp;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

constexpr const char* kTypes = kDefaultTypeList;
// 2^30 = 1,073,741,824 bytes, the length the sparse files are extended to.
constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;

// Every line gets CRLF, the last one included, so a final "" adds one empty line at the end.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The expected log line is the street, then a fixed text from Cp, then the Data0 value.
std::string Report(const std::string& street, const std::string& data0) {
  return street + Cp(" Координати: ") + data0;
}

// Compares without printing megabytes on a failure.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // at stops at the first differing byte or the shorter length. For example, "abc" against "abd"
  // gives 2.
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return ::testing::AssertionFailure()
         << "sizes " << got.size() << " and " << want.size() << ", first difference at byte " << at;
}

// One 64 MiB value, made only when its case runs.
const std::string& Huge() {
  // 64 << 20 = 67,108,864 bytes; being a static local, it is built on the first call only.
  static const std::string huge(64 << 20, '7');
  return huge;
}
// "\0" as a literal would give an empty string, so the length is given.
const std::string kNul(1, '\0');

struct HostileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  std::function<std::string()> output;
  // Made when the case runs, as the output is: every test process makes the
  // table, and a 64 MiB line in it would cost each of them a second.
  std::function<std::vector<std::string>()> reports;
};

// Lets gtest print a case by its name instead of its contents.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const std::vector<HostileCase> kHostileCases = {
    {"OneLineOf64MiB",
     [](const std::string& path) {
       // The input uses LF alone; the output is expected with CRLF ends.
       WriteBytes(path, "[POLYLINE]\nStreetDesc=S\nData0=" + Huge() + "\n[END]\n");
     },
     [] {
       // The trailing "" stands for the empty line the output has after [END].
       return Crlf({"[POLYLINE]", "StreetDesc=S", "Data0=" + Huge(), "[END]", ""});
     },
     [] {
       return std::vector<std::string>{Report("S", Huge())};
     }},  // values run to the end of the line
    {"OnlyCtrlZ", [](const std::string& path) { WriteBytes(path, std::string(4096, '\x1a')); },
     [] { return std::string(); }, [] { return std::vector<std::string>(); }},
    {"OnlyBlanks",
     [](const std::string& path) {
       // This cycles eight bytes to a length of 1 << 20 = 1,048,576.
       std::string blanks;
       for (int i = 0; i < 1 << 20; ++i) blanks += "\x00\t\r\n \x1f\x19\x1b"[i % 8];
       WriteBytes(path, blanks);
     },
     [] { return std::string(); }, [] { return std::vector<std::string>(); }},
    {"SparseGiBOfZeroBytes",
     [](const std::string& path) {
       WriteBytes(path, "");
       // resize_file extends the empty file with zero bytes.
       std::filesystem::resize_file(path, kGiB);
     },
     [] { return std::string(); }, [] { return std::vector<std::string>(); }},
    {"SparseGiBOfZeroBytesThenALine",  // shows the zeros are read to their end
     [](const std::string& path) {
       WriteBytes(path, "");
       std::filesystem::resize_file(path, kGiB);
       // One line after the zeros must still reach the output on its own, with no report.
       std::ofstream(path, std::ios::binary | std::ios::app) << "Label=end\r\n";
     },
     [] { return Crlf({"Label=end"}); }, [] { return std::vector<std::string>(); }},
    {"NulAndHighBytesInsideLines",
     [](const std::string& path) {
       // NUL and high bytes sit inside the marker, key and value lines. The first section gains a
       // StreetDesc copied from its Label. The second already has a StreetDesc and no Data0, so
       // its report has an empty Data0.
       WriteBytes(path, kNul + kNul + "[POLYLINE]" + kNul + "\r\nType=0x6\r\nLabel=\xcb" + kNul +
                            "\xff\r\n\x80"
                            "Data0=\xfe\r\n[END]\r\n[POLYLINE]\r\nStreetDesc=\x80" +
                            kNul + "\r\nLabel=\x80\r\n[END]" + kNul + "\r\n");
     },
     [] {
       return Crlf({"[POLYLINE]" + kNul, "Type=0x6", "Label=\xcb" + kNul + "\xff",
                    "\x80"
                    "Data0=\xfe",
                    "StreetDesc=\xcb" + kNul + "\xff", "[END]", "", "[POLYLINE]",
                    "StreetDesc=\x80" + kNul, "Label=\x80", "[END]", ""});
     },
     [] { return std::vector<std::string>{Report("\x80" + kNul, "")}; }},
    {"TypeLineShorterThanSixCharacters",
     [](const std::string& path) {
       // "Type=6" gets a StreetDesc from its Label, but the shorter "Type=" does not.
       WriteBytes(path, Crlf({"[POLYLINE]", "Type=", "Label=A", "[END]", "[POLYLINE]", "Type=6",
                              "Label=B", "[END]"}));
     },
     [] {
       return Crlf({"[POLYLINE]", "Type=", "Label=A", "[END]", "", "[POLYLINE]", "Type=6",
                    "Label=B", "StreetDesc=B", "[END]", ""});
     },
     [] { return std::vector<std::string>(); }},
    {"MarkersAtTheVeryEndOfLines",
     [](const std::string& path) {
       // Each marker here is cut short or comes after other text. The expected output is what the
       // line rules give for each one.
       WriteBytes(path, Crlf({"[POLYLINE]", "Type=0x6", "Label=", "StreetDesc=", "Data0=",
                              "closing [END]", "[POLYLINE", "Type=0x6", "Label=B", "[END]",
                              "road [POLYLINE]", "Type=0x6", "xxxxxxxxLabel=", "[END", "[END]"}));
     },
     [] {
       return Crlf({"[POLYLINE]", "Type=0x6", "Label=", "StreetDesc=", "Data0=", "[END]", "",
                    "[POLYLINE", "Type=0x6", "Label=B", "[END]", "", "road [POLYLINE]", "Type=0x6",
                    "xxxxxxxxLabel=", "[END", "StreetDesc=xxLabel=", "[END]", ""});
     },
     [] { return std::vector<std::string>(); }},
    {"SectionsNeverClosed",
     [](const std::string& path) {
       // With no [END] the output repeats the lines in CRLF, with no StreetDesc added and no blank
       // line.
       WriteBytes(path,
                  "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\nStreetDesc=B\r\n[POLYLINE]\r\nLabel=C");
     },
     [] {
       return Crlf({"[POLYLINE]", "Type=0x6", "Label=A", "StreetDesc=B", "[POLYLINE]", "Label=C"});
     },
     [] { return std::vector<std::string>(); }},
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, GivesTheOutputAndLogTheRulesImply) {
  const HostileCase& c = GetParam();
  ScratchFolder folder;
  const std::string input = folder.File("roads.mp");
  // The case writes its map into the scratch folder before the run.
  c.make(input);
  LineListLog log;
  TransferStreetNames(input, Mode::kTransfer, kTypes, log);
  EXPECT_TRUE(SameBytes(ReadBytes(folder.File("roads.mp_out.mp")), c.output()));
  auto expected = c.reports();
  // The log's last expected line is the count of reports made.
  expected.push_back(Cp("Найдено несовпадений: ") + std::to_string(expected.size()));
  // The log has two more lines after the expected ones.
  ASSERT_EQ(log.lines.size(), expected.size() + 2);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SameBytes(log.lines[i], expected[i])) << "log line " << i;
  }
  // Only the map and its output may be in the folder.
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp");
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane
