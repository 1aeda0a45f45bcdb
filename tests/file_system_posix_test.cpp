// SPDX-License-Identifier: GPL-3.0-or-later
// Locks and permissions as the POSIX host gives them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>

#include "morvane/io_failure.h"
#include "test_support.h"
#include "text_line_reader.h"
#include "text_line_writer.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Another program's open file holding a lock.
class HeldLock {
 public:
  // A separate open of the file, so its flock conflicts with the tool's own opens the way another
  // program's would.
  HeldLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDWR)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, operation), 0);
  }
  ~HeldLock() { ::close(fd_); }

 private:
  // Closed by the destructor, which also ends the lock.
  int fd_;
};

using testing::FailureCode;

TEST(PosixFiles, LockConflictsFailWithSharingViolation) {
  ScratchFolder folder;
  const std::string path = folder.File("map.mp");
  WriteBytes(path, "old");
  struct Case {
    const char* what;
    int held;
    int reader_code;
    int writer_code;
  };
  // An exclusive lock stops both the reader and the writer with 32. A shared lock still lets the
  // reader open but stops the writer with 32.
  const Case cases[] = {
      {"held by a writer", LOCK_EX, 32, 32},
      {"held by a reader", LOCK_SH, -1, 32},
  };
  for (const auto& c : cases) {
    // Declared inside the loop body, so each case's lock is released before the next case takes
    // its own.
    HeldLock lock(path, c.held);
    EXPECT_EQ(FailureCode([&] { TextLineReader().Open(path); }), c.reader_code) << c.what;
    EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(path); }), c.writer_code) << c.what;
  }
  // The refused opens neither changed the file nor left a file beside it.
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(folder.Listing(), "map.mp");
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so the
  // result compares with plain octal modes.
  return info.st_mode & 07777;
}

TEST(PosixFiles, NewOutputGetsUmaskModeAndOldOutputKeepsItsMode) {
  ScratchFolder folder;
  // A fixed umask makes the new file's mode predictable whatever the runner's umask is; the old
  // mask is restored after the writes.
  const mode_t old_mask = ::umask(022);
  const std::string fresh = folder.File("fresh.mp");
  const std::string kept = folder.File("kept.mp");
  WriteBytes(kept, "old");
  ::chmod(kept.c_str(), 0640);
  for (const auto& path : {fresh, kept}) {
    TextLineWriter writer;
    writer.Open(path);
    writer.WriteLine("new");
    writer.Close();
  }
  ::umask(old_mask);
  // A new file gets 0666 with the umask taken away: 0666 & ~022 = 0644.
  EXPECT_EQ(ModeOf(fresh), 0644u);
  // Replacing the content of an existing file keeps its 0640 rather than taking the umask mode.
  EXPECT_EQ(ModeOf(kept), 0640u);
  EXPECT_EQ(ReadBytes(kept), "new\r\n");
}

TEST(PosixFiles, FifoWithoutWriterReadsAsEmpty) {
  ScratchFolder folder;
  const std::string path = folder.File("pipe.mp");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  TextLineReader reader;
  reader.Open(path);
  // Opening the FIFO did not block waiting for a writer, and the reader is at its end at once.
  EXPECT_TRUE(reader.AtEnd());
  reader.Close();
}

TEST(PosixFiles, SpecialFileUnderOutputNameIsRefusedNotReplaced) {
  ScratchFolder folder;
  const std::string fifo = folder.File("fifo.mp");
  const std::string device = folder.File("null.mp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
  // The writer refuses a FIFO with 5, both with and without a reader on the other end, and refuses
  // a link to a device the same way.
  EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(fifo); }), 5) << "FIFO without a reader";
  {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(fifo); }), 5) << "FIFO with a reader";
    ::close(reader);
  }
  EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(device); }), 5) << "a device";
  struct stat info {};
  // lstat looks at the name itself, so this shows the FIFO is still there and was not replaced by
  // a plain file.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(folder.Listing(), "fifo.mp null.mp");
}

// An output name near the limit of 255 bytes still gets its temporary file:
// that name keeps less of the output's, and never half a character.
TEST(PosixFiles, TemporaryNameKeepsWhatFitsOfALongOutputName) {
  ScratchFolder folder;
  // 224 + 4 + 3 = 231 bytes, under the 255-byte limit for one name part.
  const std::string name = std::string(224, 'n') + "\xd0\xb4\xd0\xb4.mp";  // "дд.mp"
  TextLineWriter writer;
  // Open already creates the temporary file beside the output, so it shows in the listing before
  // Close.
  writer.Open(folder.File(name));
  // Its name sorts first: "." before the Cyrillic bytes.
  const std::regex beside(std::string(224, 'n') + "\\.morvane-unfinished-[0-9A-Za-z]{6}\\.tmp " +
                          std::string(224, 'n') + "\xd0\xb4\xd0\xb4\\.mp");
  // The suffix ".morvane-unfinished-", six characters and ".tmp" is 30 bytes: 224 + 30 = 254
  // bytes. One more two-byte character would make 256, so both Cyrillic characters and ".mp" are
  // dropped whole.
  EXPECT_TRUE(std::regex_match(folder.Listing(), beside)) << folder.Listing();
  writer.WriteLine("new");
  writer.Close();
  // After Close the new content is under the output name and the temporary file is gone.
  EXPECT_EQ(ReadBytes(folder.File(name)), "new\r\n");
  EXPECT_EQ(folder.Listing(), name);
}

}  // namespace
}  // namespace morvane
