// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "io_failure.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::ScratchFolder;
using testing::WriteBytes;

struct ReaderCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Reads every line the way the pass does: AtEnd before each ReadLine.
std::vector<std::string> ReadAll(const std::string& path, std::size_t buffer_size) {
  TextLineReader reader(buffer_size);
  reader.Open(path);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  EXPECT_TRUE(reader.AtEnd()) << "the end must stay the end";
  reader.Close();
  return lines;
}

const std::string kCtrlZ = "\x1a";

const std::vector<ReaderCase> kReaderCases = {
    {"LeadingBlanksGoTrailingStay", "  Label=Main St  \r\n", {"Label=Main St  "}},
    {"BlankLinesVanish", "A\r\n\r\n\t\r\nB", {"A", "B"}},
    {"LoneCarriageReturnIsDropped", "A\rB\nC", {"AB", "C"}},
    {"CtrlZAtLineStartEndsInput", "A\n" + kCtrlZ + "B\n", {"A"}},
    {"CtrlZAfterLastLine", "A\r\nB" + kCtrlZ, {"A", "B"}},
    {"CtrlZAfterLastLineEnd", "A\r\nB\r\n" + kCtrlZ, {"A", "B"}},
    {"CtrlZInsideLineEndsInput", "AB" + kCtrlZ + "CD\r\nE\r\n", {"AB"}},
    {"EmptyFile", "", {}},
    {"OnlyBlanks", " \t\r\n\x01\x1f \n", {}},
    {"LfOnly", "A\nB\n", {"A", "B"}},
    {"LastLineWithoutEnd", "A\r\nB", {"A", "B"}},
    {"CrBeforeEndOfFile", "A\r", {"A"}},
    {"CrBeforeEndOfFileAfterSkippedBlank", "\nB\r", {"B"}},
    {"CrCrLf", "A\r\r\nB", {"A", "B"}},
    {"ControlBytesInsideStay",
     "A\tB\x01"
     "C\r\n",
     {"A\tB\x01"
      "C"}},
    {"HighBytesAreNotBlank", "\xa0\xff\r\n", {"\xa0\xff"}},
    {"NulIsBlankAtStart", std::string("\0\0A\0B", 5), {std::string("A\0B", 3)}},
    {"LineBreaksMixed", "A\r\nB\nC\r\n", {"A", "B", "C"}},
};

class ReaderLines : public ::testing::TestWithParam<std::tuple<ReaderCase, std::size_t>> {};

TEST_P(ReaderLines, YieldsExpectedLines) {
  const auto& [c, buffer_size] = GetParam();
  ScratchFolder folder;
  const std::string path = folder.File("in.mp");
  WriteBytes(path, c.bytes);
  EXPECT_EQ(ReadAll(path, buffer_size), c.lines);
}

// Tiny buffers make every case cross buffer boundaries at every position.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderLines,
                         ::testing::Combine(::testing::ValuesIn(kReaderCases),
                                            ::testing::Values(std::size_t{1}, std::size_t{2},
                                                              std::size_t{3},
                                                              TextLineReader::kBufferSize)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_buffer" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(TextLineReader, LongLineAcrossManyBuffers) {
  ScratchFolder folder;
  const std::string path = folder.File("in.mp");
  const std::string long_line(3 * 1000 * 1000 + 7, 'x');
  WriteBytes(path, "Data0=" + long_line + "\r\nEnd\r\n");
  EXPECT_EQ(ReadAll(path, 4096), (std::vector<std::string>{"Data0=" + long_line, "End"}));
}

// Where the reader says "=" and "[" stand, it must be right; lines in the
// buffer whole, the usual case, must have them known.
TEST(TextLineReader, ReportsWhereEqualsAndBracketStand) {
  const std::string many(LineHits::kMax + 1, '=');
  const std::string bytes = "[POLYLINE]\r\nLabel=A=B\r\n" + many + "\r\nX\rY=1\nZ=[\n";
  const std::vector<std::string> lines = {"[POLYLINE]", "Label=A=B", many, "XY=1", "Z=["};
  ScratchFolder folder;
  const std::string path = folder.File("in.mp");
  WriteBytes(path, bytes);
  for (const std::size_t buffer_size :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, TextLineReader::kBufferSize}) {
    TextLineReader reader(buffer_size);
    reader.Open(path);
    std::vector<std::string> read;
    while (!reader.AtEnd()) {
      LineHits hits;
      const std::string line(reader.ReadLine(hits));
      read.push_back(line);
      // Too many places to keep, or a lone CR dropped: scanned again instead.
      const bool usual = line != many && line != "XY=1";
      if (buffer_size == TextLineReader::kBufferSize && usual) {
        EXPECT_TRUE(hits.known) << line;
      }
      if (!hits.known) continue;
      std::vector<std::size_t> expected;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '=' || line[i] == '[') expected.push_back(i);
      }
      EXPECT_EQ(std::vector<std::size_t>(hits.at, hits.at + hits.count), expected) << line;
    }
    EXPECT_EQ(read, lines) << "buffer " << buffer_size;
  }
}

TEST(TextLineReader, MissingFileFailsWithFileNotFound) {
  ScratchFolder folder;
  TextLineReader reader;
  try {
    reader.Open(folder.File("missing.mp"));
    FAIL() << "open succeeded";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.code(), 2);
    EXPECT_EQ(failure.message(), "File not found");
  }
}

}  // namespace
}  // namespace morvane
