// SPDX-License-Identifier: GPL-3.0-or-later
// Share modes and failure codes as Windows itself gives them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "line_list_log.h"
#include "morvane/file_system.h"
#include "morvane/io_failure.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"
#include "text_line_reader.h"
#include "text_line_writer.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Another program's handle on a file.
class OtherHandle {
 public:
  OtherHandle(const std::string& path, DWORD access, DWORD share)
      : handle_(::CreateFileW(testing::PathFromUtf8(path).c_str(), access, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  }
  ~OtherHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;

 private:
  HANDLE handle_;
};

using testing::FailureCode;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TEST(Win32Files, ShareModesAgainstAnotherHandle) {
  ScratchFolder folder;
  const std::string path = folder.File("map.mp");
  WriteBytes(path, "old");
  struct Case {
    const char* what;
    DWORD access;
    DWORD share;
    int reader_code;
    int writer_code;
  };
  const Case cases[] = {
      {"held open for writing", GENERIC_WRITE, kShareAll, 32, 32},
      {"held by a reader that lets nobody write", GENERIC_READ, FILE_SHARE_READ, -1, 32},
      {"held by a reader that shares everything", GENERIC_READ, kShareAll, -1, -1},
      {"held by a program that lets nobody in", GENERIC_READ, 0, 32, 32},
  };
  for (const auto& c : cases) {
    OtherHandle other(path, c.access, c.share);
    EXPECT_EQ(FailureCode([&] { TextLineReader().Open(path); }), c.reader_code) << c.what;
    EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(path); }), c.writer_code) << c.what;
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(folder.Listing(), "map.mp");
}

// A code without a message of its own reaches the user as the number.
TEST(Win32Files, OtherCodesAreTheSystemsOwn) {
  ScratchFolder folder;
  const std::string forbidden = folder.File("a<b.mp");
  EXPECT_EQ(FailureCode([&] { TextLineReader().Open(forbidden); }), ERROR_INVALID_NAME);
  EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(forbidden); }), ERROR_INVALID_NAME);
  EXPECT_EQ(IoFailure(ERROR_INVALID_NAME).message(), "I/O error 123");
}

// What another program may do with a file while the tool has it open.
struct Access {
  bool read;
  bool write;
};

Access AccessOf(const std::string& path) {
  const auto try_open = [&](DWORD access) {
    const HANDLE handle = ::CreateFileW(testing::PathFromUtf8(path).c_str(), access, kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return true;
  };
  return {try_open(GENERIC_READ), try_open(GENERIC_WRITE)};
}

TEST(Win32Files, OthersMayReadButNotWriteWhatTheToolHolds) {
  ScratchFolder folder;
  const std::string input = folder.File("in.mp");
  const std::string output = folder.File("out.mp");
  WriteBytes(input, "A\r\n");
  WriteBytes(output, "old");
  TextLineReader reader;
  reader.Open(input);
  TextLineWriter writer;
  writer.Open(output);
  for (const auto& path : {input, output}) {
    const Access access = AccessOf(path);
    EXPECT_TRUE(access.read) << path;
    EXPECT_FALSE(access.write) << path;
  }
  reader.Close();
  writer.Close();
  EXPECT_TRUE(AccessOf(output).write) << "closed at the end";
}

TEST(Win32Files, OutputHeldWithoutDeleteSharingFailsAtCloseAndStaysAsItWas) {
  ScratchFolder folder;
  const std::string output = folder.File("out.mp");
  WriteBytes(output, "old");
  OtherHandle viewer(output, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(FailureCode([&] {
              TextLineWriter writer;
              writer.Open(output);
              writer.WriteLine("new");
              writer.Close();
            }),
            5);
  EXPECT_EQ(ReadBytes(output), "old");
  EXPECT_EQ(folder.Listing(), "out.mp") << "the temporary file goes";
}

// Wine shows the host's root as drive Z:, so its /dev/full is a disk that is
// always full; Windows has no such file.
TEST(Win32Files, FullDiskFailsWithItsCode) {
  const std::string full = "Z:\\dev\\full";
  bool created = false;
  fs::File file;
  try {
    file = fs::OpenForWriting(fs::HostFileSystem(), full, created);
  } catch (const IoFailure&) {
    GTEST_SKIP() << "no always-full file here";
  }
  const std::string block(4096, 'x');
  EXPECT_EQ(FailureCode([&] { fs::WriteAll(file, block.data(), block.size()); }), 112);
  EXPECT_FALSE(created);
}

TEST(Win32Files, NonAsciiNamesReachTheSystemAsUnicode) {
  ScratchFolder folder;
  WriteBytes(folder.File("дороги.mp"), "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\n[END]\r\n");
  LineListLog log;
  TransferStreetNames(folder.File("дороги.mp"), Mode::kTransfer, "0x6", log);
  EXPECT_TRUE(
      std::filesystem::exists(folder.path() / L"\u0434\u043e\u0440\u043e\u0433\u0438.mp_out.mp"));
  EXPECT_EQ(folder.Listing(), "дороги.mp дороги.mp_out.mp");
}

TEST(Win32Files, FileNamePartFollowsTheLastSeparator) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\maps\\roads.mp", "roads.mp"}, {"C:roads.mp", "roads.mp"},
      {"maps/roads.mp", "roads.mp"},      {"\\\\server\\share\\a/b\\c.mp", "c.mp"},
      {"roads.mp", "roads.mp"},           {"C:\\maps\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::FileNamePart(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace morvane
