// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "test_support.h"

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/resource.h>
#endif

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

using testing::ScopedVectorLevel;

// Reads every line the way the pass did: AtEnd before each ReadLine.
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

class ReaderLines
    : public ::testing::TestWithParam<std::tuple<ReaderCase, std::size_t, VectorLevel>> {};

TEST_P(ReaderLines, YieldsExpectedLines) {
  const auto& [c, buffer_size, level] = GetParam();
  const ScopedVectorLevel scoped(level);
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
                                                              TextLineReader::kBufferSize),
                                            ::testing::ValuesIn(testing::Levels())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_buffer" +
                                  std::to_string(std::get<1>(info.param)) + "_" +
                                  VectorLevelName(std::get<2>(info.param));
                         });

// The line rules byte by byte: skip blanks, stop at the end or a Ctrl-Z, else
// take one line up to its LF, without any CR.
std::vector<std::string> ModelLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  for (;;) {
    while (i < bytes.size() && bytes[i] != '\x1a' && static_cast<unsigned char>(bytes[i]) <= 0x20) {
      ++i;
    }
    if (i == bytes.size() || bytes[i] == '\x1a') return lines;
    std::string line;
    for (; i < bytes.size() && bytes[i] != '\x1a' && bytes[i] != '\n'; ++i) {
      if (bytes[i] != '\r') line += bytes[i];
    }
    if (i < bytes.size() && bytes[i] == '\n') ++i;
    lines.push_back(std::move(line));
  }
}

// A map-like text with every kind of line, in lengths that put line ends,
// "=" and "[" at every place of a block and across the reader's windows.
std::string MixedText(unsigned seed, bool odd_bytes) {
  std::minstd_rand random(seed);
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> keys = {"Label=", "[POLYLINE]",  "[END]",   "Data0=",
                                         "Type=",  "StreetDesc=", "x=[",     "",
                                         "\t",     "  ",          "\xc0\xe1"};
  const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\n", "\r\n\r\n", " \r\n"};
  std::string text;
  while (text.size() < 40000) {
    text += keys[pick(keys.size())];
    // Most lines are short; some run over several blocks.
    const std::size_t length = pick(8) == 0 ? pick(300) : pick(40);
    for (std::size_t i = 0; i < length; ++i) text += "0123456789(),.= ab["[pick(19)];
    if (odd_bytes && pick(20) == 0) text += "\r";  // a lone CR
    if (odd_bytes && pick(30) == 0) text += "\x01";
    text += ends[pick(ends.size())];
  }
  return text;
}

// The lines CutLines hands over from the file at `path`, each first handed
// to `look` too: where the reader says it knows the places of "=" and "[",
// they must be right, and "followed by CR LF" must be true where it says so.
std::vector<std::string> CutAll(const std::string& path, std::size_t buffer_size,
                                const std::function<void(const TextLineReader::Line&)>& look) {
  TextLineReader reader(buffer_size);
  reader.Open(path);
  std::vector<std::string> lines;
  auto check = [&](const TextLineReader::Line& line) {
    const std::string_view text = line.text;
    lines.emplace_back(text);
    if (line.crlf) {
      EXPECT_EQ(std::string_view(text.data() + text.size(), 2), "\r\n");
    }
    if (!line.more_notes) {
      std::uint64_t notes = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' || text[i] == '[') notes |= std::uint64_t{1} << i;
      }
      EXPECT_EQ(line.notes, notes) << text;
    }
    look(line);
    return true;
  };
  do {
    reader.CutLines(check);
  } while (reader.Refill());
  return lines;
}

TEST(TextLineReader, CutsLinesAcrossBlocksAndWindowsAsTheRulesSay) {
  for (const bool odd_bytes : {false, true}) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      const std::string text = MixedText(seed, odd_bytes);
      ScratchFolder folder;
      const std::string path = folder.File("in.mp");
      WriteBytes(path, text);
      for (const VectorLevel level : testing::Levels()) {
        const ScopedVectorLevel scoped(level);
        for (const std::size_t buffer_size :
             {std::size_t{777}, std::size_t{5000}, TextLineReader::kBufferSize}) {
          SCOPED_TRACE(::testing::Message() << "seed " << seed << " odd " << odd_bytes << " "
                                            << VectorLevelName(level) << " buffer " << buffer_size);
          EXPECT_EQ(CutAll(path, buffer_size, [](const TextLineReader::Line&) {}),
                    ModelLines(text));
        }
      }
    }
  }
}

// With buffers so small that lines cross their ends too; and lines in the
// buffer whole, the usual case, must have the places of "=" and "[" known.
TEST(TextLineReader, KnowsWhereEqualsAndBracketStandInUsualLines) {
  const std::string far = "Data0=" + std::string(70, '1') + "=";
  const std::string bytes = "[POLYLINE]\r\nLabel=A=B\r\n" + far + "\r\nX\rY=1\nZ=[\n";
  ScratchFolder folder;
  const std::string path = folder.File("in.mp");
  WriteBytes(path, bytes);
  for (const VectorLevel level : testing::Levels()) {
    const ScopedVectorLevel scoped(level);
    for (const std::size_t buffer_size :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, TextLineReader::kBufferSize}) {
      // A note past offset 63, or a lone CR dropped: scanned again instead.
      auto usual_known = [&](const TextLineReader::Line& line) {
        const bool usual = line.text != far && line.text != "XY=1";
        if (buffer_size == TextLineReader::kBufferSize) {
          EXPECT_EQ(line.more_notes, !usual) << line.text;
        }
      };
      EXPECT_EQ(CutAll(path, buffer_size, usual_known),
                (std::vector<std::string>{"[POLYLINE]", "Label=A=B", far, "XY=1", "Z=["}))
          << VectorLevelName(level) << ", buffer " << buffer_size;
    }
  }
}

TEST(TextLineReader, LongLineAcrossManyBuffers) {
  ScratchFolder folder;
  const std::string path = folder.File("in.mp");
  const std::string long_line(3 * 1000 * 1000 + 7, 'x');
  WriteBytes(path, "Data0=" + long_line + "\r\nEnd\r\n");
  EXPECT_EQ(ReadAll(path, 4096), (std::vector<std::string>{"Data0=" + long_line, "End"}));
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// A map that is one line without end, as long as anyone reads it.
class EndlessLine : public fs::ForwardingFileSystem {
 public:
  EndlessLine() : ForwardingFileSystem(files_) { files_.AddFile("/maps/endless.mp", ""); }
  std::size_t ReadSome(fs::Handle, char* buffer, std::size_t size) override {
    std::memset(buffer, 'x', size);
    return size;
  }

 private:
  testing::MemoryFileSystem files_;
};

// Bytes the C library has handed out and not had back.
std::size_t InUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The address space this process may use grows by `room` at most while it
// lives: a larger allocation fails.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::size_t room) {
    getrlimit(RLIMIT_AS, &before_);
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit limit = before_;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
    EXPECT_GT(pages, 0);
    EXPECT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &before_); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  rlimit before_{};
};

// A line longer than memory allows fails the read with bad_alloc, and the
// buffer grown for it goes with the reader: a window that lives on after
// "Out of memory." must not keep it.
TEST(TextLineReader, LineLargerThanMemoryFailsAndKeepsNothing) {
  EndlessLine files;
  const std::size_t before = InUse();
  {
    TextLineReader reader(std::size_t{1} << 20);
    reader.Open(files, "/maps/endless.mp");
    const AddressSpaceLimit limit(std::size_t{64} << 20);
    EXPECT_THROW(reader.ReadLine(), std::bad_alloc);
  }
  EXPECT_LT(InUse(), before + (std::size_t{1} << 20));
}
#endif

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
