// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_file.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "morvane/io_failure.h"

namespace morvane {
namespace {

// SaveText's bytes: a UTF-8 byte order mark first, then each bare LF becomes CR LF while an
// existing CR LF stays single, and a last line without an end gains one; empty text gives the mark
// alone.
TEST(TextFile, Utf8WithAByteOrderMarkAndCrLf) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  const Case cases[] = {
      {"", "\xEF\xBB\xBF"},
      {"a",
       "\xEF\xBB\xBF"
       "a\r\n"},
      {"a\nb\n",
       "\xEF\xBB\xBF"
       "a\r\nb\r\n"},
      {"a\r\n\r\nулица",
       "\xEF\xBB\xBF"
       "a\r\n\r\nулица\r\n"},
  };
  for (const auto& c : cases) {
    testing::MemoryFileSystem files;
    SaveText(files, "/maps/report.txt", c.text);
    EXPECT_EQ(files.Bytes("/maps/report.txt"), c.bytes) << c.text;
  }
}

TEST(TextFile, AFailureKeepsTheEarlierFile) {
  testing::MemoryFileSystem files;
  files.AddFile("/maps/report.txt", "earlier");
  // The write fails with kDiskFull; the listing check below then shows that no temporary or
  // partial file is left beside the earlier one.
  files.FailAt({testing::Call::kWriteAll, 1, kDiskFull});
  EXPECT_THROW(SaveText(files, "/maps/report.txt", "new text"), IoFailure);
  EXPECT_EQ(files.Bytes("/maps/report.txt"), "earlier");
  EXPECT_EQ(files.Listing(), "report.txt");
}

}  // namespace
}  // namespace morvane
