// SPDX-License-Identifier: GPL-3.0-or-later
// The report in each map's own code page: which code page the pass finds,
// how the decoder shows a map's bytes, and the words a failure is told in.
#include "morvane/code_page.h"

#include <gtest/gtest.h>

#include "line_list_log.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "code_page_maps.h"
#include "memory_file_system.h"
#include "morvane/failure_text.h"
#include "morvane/io_failure.h"
#include "morvane/report_text.h"
#include "morvane/transfer_street_names.h"

namespace morvane {
namespace {

// The report's lines, as every front end shows them.
class ReportLines : public ReportText {
 public:
  std::vector<std::string> lines;
  std::vector<std::string> unknown;

 protected:
  void Line(std::string_view utf8) override { lines.emplace_back(utf8); }
  void UnknownCodePage(std::string_view value) override { unknown.emplace_back(value); }
};

ReportLines ReportOf(const std::string& map) {
  testing::MemoryFileSystem files;
  files.AddFile("/maps/roads.mp", map);
  ReportLines report;
  TransferStreetNames(files, "/maps/roads.mp", Mode::kScanOnly, kDefaultTypeList, report);
  return report;
}

TEST(CodePage, EachMapIsShownInItsOwnLetters) {
  for (const auto& map : testing::CodePageMaps()) {
    const ReportLines report = ReportOf(testing::MapBytes(map));
    ASSERT_EQ(report.lines.size(), 4u) << map.name;
    EXPECT_EQ(report.lines[0], map.shown) << map.name;
    EXPECT_EQ(report.unknown.empty(), map.declared != "CodePage=866") << map.name;
  }
}

// What the pass hands over as the map's code page: the header's value, and
// nothing from lines outside the header.
TEST(CodePage, TakenFromTheHeaderOnly) {
  class Recorder : public Findings {
   public:
    std::vector<std::string> code_pages;
    void CodePage(std::string_view value) override { code_pages.emplace_back(value); }
    void Found(const Mismatch&) override {}
    void End(std::uint64_t, std::string_view) override {}
  };
  struct Case {
    const char* what;
    std::string map;
    std::vector<std::string> code_pages;
  };
  const Case cases[] = {
      {"in the header", "[IMG ID]\r\nName=A\r\nCodePage=1250\r\n[END-IMG ID]\r\n", {"1250"}},
      {"blanks around the value", "[IMG ID]\r\nCODEPAGE=\t 65001  \r\n[END-IMG ID]\r\n", {"65001"}},
      {"after the header",
       "[IMG ID]\r\n[END-IMG ID]\r\n[POLYLINE]\r\nCodePage=1250\r\n[END]\r\n",
       {}},
      {"no header", "CodePage=1250\r\n[POLYLINE]\r\n[END]\r\n", {}},
      {"another key", "[IMG ID]\r\nCodePages=1250\r\nXCodePage=1\r\n[END-IMG ID]\r\n", {}},
  };
  for (const auto& c : cases) {
    testing::MemoryFileSystem files;
    files.AddFile("/maps/roads.mp", c.map);
    Recorder recorder;
    TransferStreetNames(files, "/maps/roads.mp", Mode::kScanOnly, "", recorder);
    EXPECT_EQ(recorder.code_pages, c.code_pages) << c.what;
  }
}

TEST(CodePage, SupportedOnes) {
  for (const int code_page : {874, 932, 936, 949, 950, 1250, 1254, 1258, 65001}) {
    EXPECT_TRUE(IsSupportedCodePage(code_page)) << code_page;
  }
  for (const int code_page : {0, 437, 866, 1249, 1259, 20127, 65000}) {
    EXPECT_FALSE(IsSupportedCodePage(code_page)) << code_page;
  }
  EXPECT_FALSE(TextDecoder("866").supported());
  EXPECT_FALSE(TextDecoder("cp1250").supported());
  EXPECT_TRUE(TextDecoder("").supported());
  EXPECT_TRUE(TextDecoder("1257").supported());
}

// Every byte of every single-byte code page shows as one character: ASCII
// as itself, every other byte as a letter or sign, or as U+FFFD where the
// code page leaves it unassigned. The same bytes on Windows: the Windows
// stage compares both platforms' tables (code_page_table.cpp).
TEST(CodePage, EveryByteOfTheSingleByteCodePages) {
  for (const int code_page : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    TextDecoder decoder(std::to_string(code_page));
    for (int byte = 1; byte < 256; ++byte) {
      const std::string shown = decoder.ToUtf8(std::string(1, static_cast<char>(byte)));
      if (byte < 0x80) {
        EXPECT_EQ(shown, std::string(1, static_cast<char>(byte)));
        continue;
      }
      ASSERT_GE(shown.size(), 2u) << code_page << " byte " << byte;
      EXPECT_LE(shown.size(), 3u) << code_page << " byte " << byte;
      const auto lead = static_cast<unsigned char>(shown[0]);
      // Neither a C1 control (U+0080..U+009F) nor a private-use character.
      EXPECT_FALSE(lead == 0xC2 && static_cast<unsigned char>(shown[1]) < 0xA0) << code_page;
      EXPECT_FALSE(lead == 0xEE || (lead == 0xEF && static_cast<unsigned char>(shown[1]) < 0xA4))
          << code_page << " byte " << byte;
    }
  }
  EXPECT_EQ(TextDecoder("1251").ToUtf8("\x98"), "\uFFFD");
  EXPECT_EQ(TextDecoder("1252").ToUtf8("\x80\x81"), "€\uFFFD");
  EXPECT_EQ(TextDecoder("1255").ToUtf8("\xca"), "\u05BA");
}

// Long values (a label with a long description, a coordinate list) read as
// their bytes one by one do, appended to what the line holds already.
TEST(CodePage, LongTextsReadAsTheirBytesDo) {
  TextDecoder decoder("1251");
  for (const std::size_t size : {63u, 64u, 65u, 200u}) {
    std::string text, expected = "Улица: ";
    for (std::size_t k = 0; k < size; ++k) {
      text += static_cast<char>(k % 3 == 0 ? 'a' + k % 26 : 0xC0 + k % 64);
      expected += decoder.ToUtf8(text.substr(k, 1));
    }
    std::string shown = "Улица: ";
    decoder.AppendUtf8(text, shown);
    EXPECT_EQ(shown, expected) << size;
  }
}

#ifndef _WIN32
// glibc's CP949 reports a refused pair only once past it, at the end of the
// text too: each value sits at the very end of readable memory, so that a
// read beyond it fails the test.
TEST(CodePage, RefusedDoubleByteSequencesKeepWhatFollows) {
  struct Case {
    const char* bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"\xa2\xe8", "\uFFFD\uFFFD"},
      {"A\xa2\xe8"
       "BC",
       "A\uFFFD\uFFFD"
       "BC"},
      {"\xbc\xbc\xa2\xe8", "세\uFFFD\uFFFD"},
      {"\xbc", "\uFFFD"},
      {"\xbc\xbc\xc1\xbe", "세종"},
  };
  const long page = ::sysconf(_SC_PAGESIZE);
  void* pages =
      ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  TextDecoder decoder("949");
  for (const Case& c : cases) {
    const std::string_view bytes(c.bytes);
    char* at = static_cast<char*>(pages) + page - bytes.size();
    bytes.copy(at, bytes.size());
    EXPECT_EQ(decoder.ToUtf8(std::string_view(at, bytes.size())), c.shown) << c.shown;
  }
  ::munmap(pages, 2 * page);
}
#endif

TEST(CodePage, NotDeclaredTakesValidUtf8ElseWindows1251) {
  TextDecoder decoder;
  EXPECT_EQ(decoder.ToUtf8("Садовая"), "Садовая");
  EXPECT_EQ(decoder.ToUtf8("\xd1\xe0\xe4"), "Сад");
  // Valid UTF-8 only as a whole: one bad byte and it is all Windows-1251.
  EXPECT_EQ(decoder.ToUtf8("\xd0\xa1\xff"), "РЎя");
  EXPECT_EQ(decoder.ToUtf8("plain"), "plain");
}

TEST(FailureText, OneWordingForEveryFrontEnd) {
  auto describe = [](auto raise) {
    try {
      raise();
    } catch (...) {
      return DescribeFailure(std::current_exception());
    }
    return FailureText{};
  };
  IoFailure named(5);
  named.set_path("roads.mp_out.mp");
  const FailureText io = describe([&] { throw named; });
  EXPECT_EQ(io.path, "roads.mp_out.mp");
  EXPECT_EQ(io.words, "File access denied.");
  EXPECT_EQ(describe([] { throw IoFailure(112); }).words, "I/O error 112.");
  EXPECT_EQ(describe([] { throw std::bad_alloc(); }).words, "Out of memory.");
  EXPECT_EQ(describe([] { throw std::runtime_error("The dialog failed"); }).words,
            "The dialog failed.");
  EXPECT_EQ(describe([] { throw 42; }).words, "Unexpected error.");
  EXPECT_EQ(describe([] { throw 42; }).path, "");
}

// A failure names the file as the user knows it: the map, or its output,
// never the temporary file that stands in for the output.
TEST(FailureText, NamesTheMapOrItsOutput) {
  struct Case {
    testing::Call call;
    const char* path;
  };
  const Case cases[] = {
      {testing::Call::kOpenForReading, "/maps/roads.mp"},
      {testing::Call::kReadSome, "/maps/roads.mp"},
      {testing::Call::kOpenForWriting, "/maps/roads.mp_out.mp"},
      {testing::Call::kCreateFileBeside, "/maps/roads.mp_out.mp"},
      {testing::Call::kWriteAll, "/maps/roads.mp_out.mp"},
      {testing::Call::kRename, "/maps/roads.mp_out.mp"},
  };
  for (const auto& c : cases) {
    testing::MemoryFileSystem files;
    files.AddFile("/maps/roads.mp", "[POLYLINE]\r\nLabel=A\r\n[END]\r\n");
    files.FailAt({c.call, 1, 1005});
    LineListLog log;
    try {
      TransferStreetNames(files, "/maps/roads.mp", Mode::kTransfer, "", log);
      ADD_FAILURE() << testing::CallName(c.call) << " did not fail";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.path(), c.path) << testing::CallName(c.call);
    }
  }
}

}  // namespace
}  // namespace morvane
