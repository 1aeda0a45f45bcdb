// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_line_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include "leftovers_notes.h"
#include "morvane/leftovers.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

TEST(TextLineWriter, WritesLinesEndingInCrLf) {
  struct Case {
    std::vector<std::string> lines;
    std::string bytes;
  };
  const std::string long_line(5000, 'y');
  const Case cases[] = {
      {{"[END]", ""}, "[END]\r\n\r\n"},
      {{}, ""},
      {{"A\tB  ", "\xc0\xff"}, "A\tB  \r\n\xc0\xff\r\n"},
      {{"a", long_line, "b"}, "a\r\n" + long_line + "\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const std::string path = folder.File("out.mp");
    TextLineWriter writer(64);  // small, so long lines bypass the buffer
    writer.Open(path);
    for (const auto& line : c.lines) writer.WriteLine(line);
    writer.Close();
    EXPECT_EQ(ReadBytes(path), c.bytes);
    EXPECT_EQ(folder.Listing(), "out.mp") << "no temporary file stays";
  }
}

TEST(TextLineWriter, ContentAppearsOnlyAtClose) {
  ScratchFolder folder;
  const std::string path = folder.File("out.mp");
  WriteBytes(path, "previous");
  TextLineWriter writer(4);
  writer.Open(path);
  for (int i = 0; i < 100; ++i) writer.WriteLine("new line");
  EXPECT_EQ(ReadBytes(path), "previous") << "the old content stays until Close";
  writer.Close();
  EXPECT_EQ(ReadBytes(path).substr(0, 10), "new line\r\n");
}

TEST(TextLineWriter, WithoutCloseNothingChanges) {
  ScratchFolder folder;
  const std::string existing = folder.File("existing.mp");
  WriteBytes(existing, "previous");
  {
    TextLineWriter writer(4);
    writer.Open(existing);
    writer.WriteLine("lost");
  }
  {
    TextLineWriter writer;
    writer.Open(folder.File("created.mp"));
    writer.WriteLine("lost");
  }
  EXPECT_EQ(ReadBytes(existing), "previous");
  EXPECT_EQ(folder.Listing(), "existing.mp") << "the created output and temporary files go";
}

// While it is written, the new map is a file whose name says what it is.
TEST(TextLineWriter, TemporaryFileIsNamedAfterTheOutput) {
  ScratchFolder folder;
  TextLineWriter writer;
  writer.Open(folder.File("roads.mp_out.mp"));
  const std::regex beside(
      "roads\\.mp_out\\.mp roads\\.mp_out\\.mp\\.morvane-unfinished-[0-9A-Za-z]{6}\\.tmp");
  EXPECT_TRUE(std::regex_match(folder.Listing(), beside)) << folder.Listing();
  writer.Close();
  EXPECT_EQ(folder.Listing(), "roads.mp_out.mp");
}

// What an interrupt removes: the temporary file and an output name the run
// created, even while they are open; never an earlier output, and nothing
// once the run has ended.
TEST(TextLineWriter, InterruptRemovesWhatTheRunCreated) {
  for (const bool earlier_output : {false, true}) {
    SCOPED_TRACE(earlier_output ? "earlier output" : "new output");
    ScratchFolder folder;
    const std::string path = folder.File("roads.mp_out.mp");
    if (earlier_output) WriteBytes(path, "previous");
    {
      TextLineWriter writer(4);
      writer.Open(path);
      writer.WriteLine("new line");
      leftovers::RemoveAll();
    }
    EXPECT_EQ(folder.Listing(), earlier_output ? "roads.mp_out.mp" : "");
    if (earlier_output) {
      EXPECT_EQ(ReadBytes(path), "previous");
    }
  }
  ScratchFolder folder;
  TextLineWriter writer;
  writer.Open(folder.File("roads.mp_out.mp"));
  writer.Close();
  leftovers::RemoveAll();
  EXPECT_EQ(folder.Listing(), "roads.mp_out.mp");
}

// Holding interrupts back nests: they come again once the outermost hold
// goes, and another thread can hold them then.
TEST(HeldInterrupts, Nest) {
#ifndef _WIN32
  const auto held = [] {
    sigset_t now;
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    return sigismember(&now, SIGINT) == 1;
  };
  EXPECT_FALSE(held());
#else
  const auto held = [] { return true; };
#endif
  {
    const leftovers::HeldInterrupts outer;
    {
      const leftovers::HeldInterrupts inner;
      EXPECT_TRUE(held());
    }
    EXPECT_TRUE(held());
  }
  std::thread([] { const leftovers::HeldInterrupts other; }).join();
#ifndef _WIN32
  EXPECT_FALSE(held());
#endif
}

}  // namespace
}  // namespace morvane
