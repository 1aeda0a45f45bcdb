// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/transfer_street_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "line_list_log.h"
#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "pass_buffers.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::Cp;
using testing::MemoryFileSystem;

// A polyline gains a StreetDesc when its Type value occurs anywhere in this list as a substring:
// in the table 0x6, 0x1 and even x1 match, while 0x16, 0xa and 0x0A do not, so the test is
// case-sensitive and not by whole token.
constexpr const char* kTypes = kDefaultTypeList;
constexpr const char* kInput = "/maps/roads.mp";
// OutputPathFor appends _out.mp to the whole input name, so this is where transfer mode writes;
// scan-only mode must leave it absent.
constexpr const char* kOutput = "/maps/roads.mp_out.mp";

// Lines joined with CR LF after each.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, gets its CR LF, so an expected output ending in an empty string
  // ends in a blank line after the last [END].
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The three lines each successful run logs last, in both modes: the mismatch count, a blank line,
// and a note naming the output by its file name alone, all in Windows-1251 through Cp.
std::vector<std::string> ClosingLines(int count, const std::string& output_name) {
  return {Cp("Найдено несовпадений: ") + std::to_string(count), "",
          Cp("Полученый файл результата ") + output_name +
              Cp(" необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция "
                 "вернет строкам правильное местоположение. ")};
}

// One mismatch line: the StreetDesc value, the separator, then the Data0 value; either may be
// empty, as when a polyline has no Data0 line.
std::string Report(const std::string& street, const std::string& data0) {
  return street + Cp(" Координати: ") + data0;
}

struct PassCase {
  const char* name;
  std::string input;
  // Type values are compared by their first ten characters after Type=: with the list 0x6 traili,
  // the line Type=0x6 trailing text matches, while Type= with nothing after it, or an empty list,
  // completes nothing.
  std::string types;
  // Transfer copies each line with its leading blanks dropped and blank lines gone; a line holding
  // [END] anywhere is written as [END] followed by one blank line, and StreetDesc=<address> goes
  // just before it when the polyline's type is listed, its last label gives an address and it has
  // no StreetDesc. [end] and [END-IMG ID] are not ends, and a polyline never closed gains nothing.
  std::string output;                // transfer mode
  // A polyline is reported when its StreetDesc differs from its last label, when it has a
  // StreetDesc but no label, or when an empty StreetDesc sits beside a label; an empty StreetDesc
  // with no label is quiet. The last StreetDesc and the last Data0 go into the report, and a
  // polyline with any StreetDesc line gains none.
  std::vector<std::string> reports;  // both modes
};

// Markers are found anywhere in a line, but values start at a fixed place: MyLabel=Abc gives the
// address l=Abc, the text after its first six characters, and a Label= deep inside a Data0 line
// still counts. Label codes stay out of the address: a leading ~[0x05] code goes with the road
// number after it, a ~[0x1e] between names becomes a space, and blanks inside stay. POI and
// POLYGON sections and lines outside a polyline change nothing.
const std::vector<PassCase> kPassCases = {
    {"ListedTypeGainsStreetDesc",
     Crlf({"[POLYLINE]", "Type=0x6", "Label=Lenina", "Data0=(1,2),(3,4)", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "Label=Lenina", "Data0=(1,2),(3,4)", "StreetDesc=Lenina",
           "[END]", ""}),
     {}},
    {"UnlistedTypeIsCopied",
     Crlf({"[POLYLINE]", "Type=0x16", "Label=Lenina", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x16", "Label=Lenina", "[END]", ""}),
     {}},
    {"MatchingNamesAreQuiet",
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=Lenina", "Label=Lenina", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=Lenina", "Label=Lenina", "[END]", ""}),
     {}},
    {"MismatchIsReportedAndKept",
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=Lenina", "Label=Pushkina",
           "Data0=(55.1,37.2),(55.3,37.4)", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=Lenina", "Label=Pushkina",
           "Data0=(55.1,37.2),(55.3,37.4)", "[END]", ""}),
     {Report("Lenina", "(55.1,37.2),(55.3,37.4)")}},
    {"EmptyStreetDescIsReportedNotCompleted",
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=", "Label=Lenina", "Data0=(1,2)", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=", "Label=Lenina", "Data0=(1,2)", "[END]", ""}),
     {Report("", "(1,2)")}},
    {"StreetDescWithoutLabel",
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=Lenina", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=Lenina", "[END]", ""}),
     {Report("Lenina", "")}},
    {"EmptyStreetDescWithoutLabelIsQuiet",
     Crlf({"[POLYLINE]", "StreetDesc=", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "StreetDesc=", "[END]", ""}),
     {}},
    {"NoOrEmptyLabelGainsNothing",
     Crlf({"[POLYLINE]", "Type=0x6", "[END]", "[POLYLINE]", "Type=0x6", "Label=", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "[END]", "", "[POLYLINE]", "Type=0x6", "Label=", "[END]", ""}),
     {}},
    {"PoiAndPolygonAreLeftAlone",
     Crlf({"[POI]", "Type=0x6", "Label=Shop", "StreetDesc=Other", "[END]", "[POLYGON]", "Type=0x6",
           "Label=Park", "[END]"}),
     kTypes,
     Crlf({"[POI]", "Type=0x6", "Label=Shop", "StreetDesc=Other", "[END]", "", "[POLYGON]",
           "Type=0x6", "Label=Park", "[END]", ""}),
     {}},
    {"LastLabelCounts",
     Crlf({"[POLYLINE]", "Type=0x1", "Label=First", "Label=Second", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x1", "Label=First", "Label=Second", "StreetDesc=Second", "[END]",
           ""}),
     {}},
    {"EndLineWithBlanksBecomesEnd",
     "[POLYLINE]\r\n  [END]  \r\nX\r\n",
     kTypes,
     Crlf({"[POLYLINE]", "[END]", "", "X"}),
     {}},
    {"NoEndAtAllIsCopied",
     Crlf({"[POLYLINE]", "Type=0x6", "Label=Lenina", "StreetDesc=Other"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "Label=Lenina", "StreetDesc=Other"}),
     {}},
    {"TypeIsSubstringOfList",
     Crlf({"[POLYLINE]", "Type=x1", "Label=A", "[END]", "[POLYLINE]", "Type=0xa", "Label=B",
           "[END]", "[POLYLINE]", "Type=0x0A", "Label=C", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=x1", "Label=A", "StreetDesc=A", "[END]", "", "[POLYLINE]",
           "Type=0xa", "Label=B", "[END]", "", "[POLYLINE]", "Type=0x0A", "Label=C", "[END]", ""}),
     {}},
    {"TypeValueIsTenCharacters",
     Crlf({"[POLYLINE]", "Type=0x6 trailing text", "Label=A", "[END]", "[POLYLINE]",
           "Type=", "Label=B", "[END]"}),
     "0x6 traili",
     Crlf({"[POLYLINE]", "Type=0x6 trailing text", "Label=A", "StreetDesc=A", "[END]", "",
           "[POLYLINE]", "Type=", "Label=B", "[END]", ""}),
     {}},
    {"EmptyTypeListCompletesNothing",
     Crlf({"[POLYLINE]", "Type=0x6", "Label=A", "StreetDesc=B", "[END]", "[POLYLINE]", "Type=0x6",
           "Label=C", "[END]"}),
     "",
     Crlf({"[POLYLINE]", "Type=0x6", "Label=A", "StreetDesc=B", "[END]", "", "[POLYLINE]",
           "Type=0x6", "Label=C", "[END]", ""}),
     {Report("B", "")}},
    {"MarkersAnywhereValuesAtFixedPlaces",
     Crlf({"x[POLYLINE]", "Type=0x6", "MyLabel=Abc", "Data0=(1,2)", "[END]"}),
     kTypes,
     Crlf({"x[POLYLINE]", "Type=0x6", "MyLabel=Abc", "Data0=(1,2)", "StreetDesc=l=Abc", "[END]",
           ""}),
     {}},
    {"EndVariantsAndLookalikes",
     Crlf({"[POLYLINE]", "Type=0x6", "Label=A", "[END-IMG ID]", "[end]", "xx[END]yy"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "Label=A", "[END-IMG ID]", "[end]", "StreetDesc=A", "[END]",
           ""}),
     {}},
    {"StateOutsidePolylineIgnored",
     Crlf({"Label=Outside", "StreetDesc=Outside2", "[POLYLINE]", "Type=0x6", "[END]"}),
     kTypes,
     Crlf({"Label=Outside", "StreetDesc=Outside2", "[POLYLINE]", "Type=0x6", "[END]", ""}),
     {}},
    {"LastDataAndStreetDescCount",
     Crlf({"[POLYLINE]", "StreetDesc=A", "StreetDesc=B", "Label=A", "Data0=(1,1)", "Data0=(2,2)",
           "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "StreetDesc=A", "StreetDesc=B", "Label=A", "Data0=(1,1)", "Data0=(2,2)",
           "[END]", ""}),
     {Report("B", "(2,2)")}},
    {"CyrillicBytesPassUnchanged",
     Crlf({"[POLYLINE]", "Type=0x6", Cp("Label=улица Ленина"), "[END]", "[POLYLINE]",
           Cp("StreetDesc=Пушкина"), Cp("Label=Ленина"), "Data0=(1,2)", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", Cp("Label=улица Ленина"), Cp("StreetDesc=улица Ленина"),
           "[END]", "", "[POLYLINE]", Cp("StreetDesc=Пушкина"), Cp("Label=Ленина"), "Data0=(1,2)",
           "[END]", ""}),
     {Report(Cp("Пушкина"), "(1,2)")}},
    {"WhatFollowsEndIsWrittenAsTheRulesSay",
     "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\n[END]\r\n[POI]\r\n[END]\n\n\n[POLYLINE]\r\n[END]\r\n"
     " \r\n\r\nX\r\n[END]\r\n\t Y\r\n[END]\n\r\nZ\r\n[END]",
     kTypes,
     Crlf({"[POLYLINE]",
           "Type=0x6",
           "Label=A",
           "StreetDesc=A",
           "[END]",
           "",
           "[POI]",
           "[END]",
           "",
           "[POLYLINE]",
           "[END]",
           "",
           "X",
           "[END]",
           "",
           "Y",
           "[END]",
           "",
           "Z",
           "[END]",
           ""}),
     {}},
    {"LabelCodesStayOutOfTheAddress",
     Crlf({"[POLYLINE]", "Type=0x1", Cp("Label=~[0x05]P-23 улица Мира"), "[END]", "[POLYLINE]",
           "Type=0x1", Cp("Label=\x04M-10 Ленина"), "[END]", "[POLYLINE]", "Type=0x1",
           Cp("Label=Мира~[0x1e]Северная"), "[END]", "[POLYLINE]", "Type=0x1",
           Cp("Label=  улица  Мира "), "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]",
           "Type=0x1",
           Cp("Label=~[0x05]P-23 улица Мира"),
           Cp("StreetDesc=улица Мира"),
           "[END]",
           "",
           "[POLYLINE]",
           "Type=0x1",
           Cp("Label=\x04M-10 Ленина"),
           Cp("StreetDesc=Ленина"),
           "[END]",
           "",
           "[POLYLINE]",
           "Type=0x1",
           Cp("Label=Мира~[0x1e]Северная"),
           Cp("StreetDesc=Мира Северная"),
           "[END]",
           "",
           "[POLYLINE]",
           "Type=0x1",
           Cp("Label=  улица  Мира "),
           Cp("StreetDesc=  улица  Мира "),
           "[END]",
           ""}),
     {}},
    {"RoadNumberAloneGainsNoAddress",
     Crlf({"[POLYLINE]", "Type=0x1", "Label=~[0x05]P-23", "[END]", "[POLYLINE]", "Type=0x1",
           "Label=\x02"
           "E95~[0x1e]~[0x2b]M-1",
           "[END]", "[POLYLINE]", "Type=0x1", "Label=~[0x1f]", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x1", "Label=~[0x05]P-23", "[END]", "", "[POLYLINE]", "Type=0x1",
           "Label=\x02"
           "E95~[0x1e]~[0x2b]M-1",
           "[END]", "", "[POLYLINE]", "Type=0x1", "Label=~[0x1f]", "[END]", ""}),
     {}},
    {"MarkerFarIntoALongLine",
     Crlf({"[POLYLINE]", "Type=0x6", "Data0=(" + std::string(70, '1') + ")Label=Z", "[END]"}),
     kTypes,
     Crlf({"[POLYLINE]", "Type=0x6", "Data0=(" + std::string(70, '1') + ")Label=Z",
           "StreetDesc=(" + std::string(70, '1') + ")Label=Z", "[END]", ""}),
     {}},
};

// Names a case by its name alone in gtest's messages, since its strings are long.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The table runs with whole reads and the usual buffers, and with reads of
// one byte, as a pipe may give them, into buffers of two, on every vector
// level.
class PassTable : public ::testing::TestWithParam<std::tuple<PassCase, std::size_t, VectorLevel>> {
 protected:
  // Runs one pass on this case's map, with reads cut to read_limit bytes, and hands back what it
  // logged; files outlives the call so the tests can look at what the pass left.
  std::vector<std::string> Run(Mode mode) {
    const auto& [c, read_limit, level] = GetParam();
    const testing::ScopedVectorLevel scoped(level);
    files.AddFile(kInput, c.input);
    files.LimitReads(read_limit);
    LineListLog log;
    // One-byte reads go into buffers of two.
    const BufferSizes buffers = read_limit == 1 ? BufferSizes{2, 2} : BufferSizes{};
    TransferStreetNames(files, kInput, mode, c.types, log, buffers);
    // Every file the pass opened must be closed again on return, in both modes.
    EXPECT_EQ(files.open_files(), 0);
    return log.lines;
  }
  // The case's reports followed by the closing lines with their count; scan-only is held to the
  // same log, output name included, though it writes no file.
  std::vector<std::string> ExpectedLog() const {
    auto expected = std::get<0>(GetParam()).reports;
    for (auto& line : ClosingLines(static_cast<int>(expected.size()), "roads.mp_out.mp")) {
      expected.push_back(line);
    }
    return expected;
  }
  MemoryFileSystem files;
};

// Besides the bytes, the listing shows that no temporary file is left beside the output.
TEST_P(PassTable, TransferMode) {
  EXPECT_EQ(Run(Mode::kTransfer), ExpectedLog());
  EXPECT_EQ(files.Bytes(kOutput), std::get<0>(GetParam()).output);
  EXPECT_EQ(files.Listing(), "roads.mp roads.mp_out.mp");
}

// Scan-only must neither create the output nor leave a temporary file.
TEST_P(PassTable, ScanOnlyModeReportsTheSameAndWritesNothing) {
  EXPECT_EQ(Run(Mode::kScanOnly), ExpectedLog());
  EXPECT_EQ(files.Listing(), "roads.mp");
}

// Read limits of one byte and of the largest size_t, which cuts no read; names take _bytewise_ for
// the former, as in ListedTypeGainsStreetDesc_bytewise_ followed by the level name.
INSTANTIATE_TEST_SUITE_P(Maps, PassTable,
                         ::testing::Combine(::testing::ValuesIn(kPassCases),
                                            ::testing::Values(std::size_t{1}, ~std::size_t{0}),
                                            ::testing::ValuesIn(testing::Levels())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 1 ? "_bytewise_" : "_") +
                                  VectorLevelName(std::get<2>(info.param));
                         });

// The result counts the addresses added and the labels that gave none.
TEST(TransferStreetNames, CountsAddedAndNumberOnlyLabels) {
  MemoryFileSystem files;
  files.AddFile(kInput, Crlf({"[POLYLINE]", "Type=0x1", "Label=~[0x05]P-23", "[END]", "[POLYLINE]",
                              "Type=0x1", "Label=~[0x05]P-23 Mira", "[END]", "[POLYLINE]",
                              "Type=0x1", "Label=Lenina", "[END]"}));
  LineListLog log;
  // Of the three polylines, the one labelled ~[0x05]P-23 Mira and the one labelled Lenina gain an
  // address, so added is 2; the first label is a number alone, so number_only is 1.
  const PassResult transfer = TransferStreetNames(files, kInput, Mode::kTransfer, kTypes, log);
  EXPECT_EQ(transfer.added, 2u);
  EXPECT_EQ(transfer.number_only, 1u);
  // Scan-only adds nothing and counts no number-only labels either, so both stay zero on the same
  // map.
  const PassResult scan = TransferStreetNames(files, kInput, Mode::kScanOnly, kTypes, log);
  EXPECT_EQ(scan.added, 0u);
  EXPECT_EQ(scan.number_only, 0u);
}

// The form the windows call: the host's files.
TEST(TransferStreetNames, RunsOnTheHostFileSystem) {
  testing::ScratchFolder folder;
  const PassCase& c = kPassCases.front();
  testing::WriteBytes(folder.File("roads.mp"), c.input);
  LineListLog log;
  // This overload takes host paths; the first table case has no reports, so the log holds only the
  // closing lines.
  TransferStreetNames(folder.File("roads.mp"), Mode::kTransfer, c.types, log);
  EXPECT_EQ(testing::ReadBytes(folder.File("roads.mp_out.mp")), c.output);
  EXPECT_EQ(log.lines, ClosingLines(0, "roads.mp_out.mp"));
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp");
}

// A value runs to the end of its line, however long: names that differ only
// past 10,000 characters differ, a long label is added whole, and every
// point of a long road is reported.
TEST(TransferStreetNames, ValuesAreWhole) {
  MemoryFileSystem files;
  const std::string name(12000, 's');
  std::string data;
  // 5000 points such as (0.5,37.25),(1.5,37.25), making one Data0 value tens of thousands of
  // characters long.
  for (int i = 0; i < 5000; ++i) data += (i > 0 ? ",(" : "(") + std::to_string(i) + ".5,37.25)";
  files.AddFile(
      kInput, Crlf({"[POLYLINE]", "Type=0x6", "StreetDesc=" + name + "a", "Label=" + name + "b",
                    "Data0=" + data, "[END]", "[POLYLINE]", "Type=0x6", "Label=" + name, "[END]"}));
  LineListLog log;
  TransferStreetNames(files, kInput, Mode::kTransfer, kTypes, log);
  // One report for the first polyline, whose StreetDesc and label differ only in their 12,001st
  // character, plus the three closing lines; the second polyline is completed quietly.
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[0], Report(name + "a", data));
  // The added StreetDesc carries the full 12,000-character label and is followed directly by
  // [END].
  EXPECT_NE(files.Bytes(kOutput).find("\r\nStreetDesc=" + name + "\r\n[END]\r\n"),
            std::string::npos);
}

TEST(TransferStreetNames, OutputNameIsTheWholeInputNamePlusSuffix) {
  // The extension stays: the suffix follows the whole name, and a name without an extension gains
  // it just the same.
  EXPECT_EQ(OutputPathFor("/maps/roads.mp"), "/maps/roads.mp_out.mp");
  EXPECT_EQ(OutputPathFor("roads"), "roads_out.mp");
}

TEST(TransferStreetNames, ClosingLineNamesOutputInWindows1251) {
  MemoryFileSystem files;
  files.AddFile("/maps/дороги.mp", "");
  LineListLog log;
  // The path is UTF-8, while the closing line carries the output's file name converted to
  // Windows-1251; an empty map gives a count of zero.
  TransferStreetNames(files, "/maps/дороги.mp", Mode::kScanOnly, kTypes, log);
  EXPECT_EQ(log.lines, ClosingLines(0, Cp("дороги.mp_out.mp")));
}

TEST(TransferStreetNames, RunsAreIndependent) {
  MemoryFileSystem files;
  files.AddFile(kInput, Crlf({"[POLYLINE]", "StreetDesc=A", "Label=B", "[END]"}));
  LineListLog log;
  TransferStreetNames(files, kInput, Mode::kScanOnly, kTypes, log);
  TransferStreetNames(files, kInput, Mode::kScanOnly, kTypes, log);
  // Four log lines from each run; the second run's single report and count of 1 show that nothing
  // carries over from the first.
  ASSERT_EQ(log.lines.size(), 8u);
  EXPECT_EQ(log.lines[4], Report("A", ""));
  EXPECT_EQ(log.lines[5], ClosingLines(1, "roads.mp_out.mp")[0]);
}

struct FailureCase {
  const char* what;
  std::string input_name;  // relative to the scratch folder
  Mode mode;
  // The IoFailure code FailureCode must return for this case.
  int code;
};

TEST(TransferStreetNames, FailuresKeepEarlierOutputAndLeaveNothingBehind) {
  const FailureCase cases[] = {
      {"missing input, transfer", "missing.mp", Mode::kTransfer, 2},
      {"missing input, scan", "missing.mp", Mode::kScanOnly, 2},
      {"missing folder, transfer", "nowhere/roads.mp", Mode::kTransfer, 3},
      {"missing folder, scan", "nowhere/roads.mp", Mode::kScanOnly, 3},
      {"input is a folder", "sub", Mode::kTransfer, 5},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    // A folder and earlier outputs at the names that sub and missing.mp would write to, so a
    // failure that touched them would change the snapshot.
    files.AddFolder("/maps/sub");
    files.AddFile("/maps/sub_out.mp", "earlier result");
    files.AddFile("/maps/missing.mp_out.mp", "earlier result");
    // Taken after setup, so the comparison below requires the file system to end exactly as it
    // began.
    const auto before = files.Snapshot();
    LineListLog log;
    EXPECT_EQ(testing::FailureCode([&] {
                TransferStreetNames(files, "/maps/" + std::string(c.input_name), c.mode, kTypes,
                                    log);
              }),
              c.code)
        << c.what;
    EXPECT_TRUE(log.lines.empty()) << c.what << ": no closing lines after a failure";
    EXPECT_EQ(files.Snapshot(), before) << c.what;
    EXPECT_EQ(files.open_files(), 0) << c.what;
  }
}

TEST(TransferStreetNames, MissingInputLeavesNoNewOutput) {
  MemoryFileSystem files;
  LineListLog log;
  // Even in transfer mode, no output file is created when the input cannot be opened.
  EXPECT_THROW(TransferStreetNames(files, "/maps/gone.mp", Mode::kTransfer, kTypes, log),
               IoFailure);
  EXPECT_EQ(files.Listing(), "");
}

TEST(TransferStreetNames, OutputNameTakenByFolderFailsBeforeInputIsRead) {
  MemoryFileSystem files;
  files.AddFile(kInput, Crlf({"[POLYLINE]", "StreetDesc=A", "[END]"}));
  files.AddFolder(kOutput);
  LineListLog log;
  // A folder at the output name fails the pass with code 5 and no log lines, and both the folder
  // and the input stay.
  EXPECT_EQ(testing::FailureCode(
                [&] { TransferStreetNames(files, kInput, Mode::kTransfer, kTypes, log); }),
            5);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(files.Listing(), "roads.mp roads.mp_out.mp");
}

}  // namespace
}  // namespace morvane
