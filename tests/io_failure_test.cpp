// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/io_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "morvane/file_system.h"
#include "test_support.h"
#include "text_line_reader.h"
#include "text_line_writer.h"

namespace morvane {
namespace {

using testing::ScratchFolder;

// Each case checks one code four ways: code() returns it, message() and what() give the same
// words, and DisplayMessage adds a full stop. Codes 2 to 5 have words of their own, and every
// other listed code, 0 included, reads as "I/O error" and its number.
TEST(IoFailure, MessagesAndDisplay) {
  struct Case {
    int code;
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {2, "File not found", "File not found."},
      {3, "Invalid filename", "Invalid filename."},
      {4, "Too many open files", "Too many open files."},
      {5, "File access denied", "File access denied."},
      {32, "I/O error 32", "I/O error 32."},
      {112, "I/O error 112", "I/O error 112."},
      {206, "I/O error 206", "I/O error 206."},
      {0, "I/O error 0", "I/O error 0."},
  };
  for (const auto& c : cases) {
    const IoFailure failure(c.code);
    EXPECT_EQ(failure.code(), c.code);
    EXPECT_EQ(failure.message(), c.message);
    EXPECT_STREQ(failure.what(), c.message);
    EXPECT_EQ(DisplayMessage(failure), c.shown);
  }
}

using testing::FailureCode;

// Opens a fresh reader inside FailureCode. The reader goes out of scope within the lambda, so
// nothing it opened stays open into the next case.
int ReaderOpenCode(const std::string& path) {
  return FailureCode([&] {
    TextLineReader reader;
    reader.Open(path);
  });
}

int WriterOpenCode(const std::string& path) {
  return FailureCode([&] {
    TextLineWriter writer;
    writer.Open(path);
  });
}

TEST(IoFailure, OpenCodesForBadPaths) {
  ScratchFolder folder;
  // A real file, so that a path running through it as if it were a folder can be tried.
  testing::WriteBytes(folder.File("plain.mp"), "x");
  struct Case {
    const char* what;
    std::string path;
    int reader_code;
    int writer_code;
  };
  // A missing file fails only for the reader: the writer's -1 marks an open that went through, and
  // the listing at the end shows it left no file.
  const Case cases[] = {
      {"missing file", folder.File("missing.mp"), 2, -1},
      {"missing folder", folder.File("no-such-folder/map.mp"), 3, 3},
      {"file used as a folder", folder.File("plain.mp/map.mp"), 3, 3},
      {"folder as a file", folder.path().string(), 5, 5},
#ifndef _WIN32
      // Windows passes on its own code here, and it is not the same on every
      // version (Wine says 2).
      {"name too long", folder.File(std::string(300, 'n') + ".mp"), 206, 206},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReaderOpenCode(c.path), c.reader_code) << c.what;
    EXPECT_EQ(WriterOpenCode(c.path), c.writer_code) << c.what;
  }
  // Failed opens and a writer that never closed leave nothing behind.
  EXPECT_EQ(folder.Listing(), "plain.mp");
}

}  // namespace
}  // namespace morvane
