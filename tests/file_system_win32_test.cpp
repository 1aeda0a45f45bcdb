// SPDX-License-Identifier: GPL-3.0-or-later
// Share modes and failure codes as Windows itself gives them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"
#include "cli_run.h"
#include "line_list_log.h"
#include "long_folder_win32.h"
#include "morvane/file_system.h"
#include "morvane/io_failure.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"
#include "text_line_reader.h"
#include "text_line_writer.h"
#include "wildcards.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Another program's handle on a file.
class OtherHandle {
 public:
  // Opens an existing file through its wide path with the given access and share mode. A failure
  // is reported, but the object is still built.
  OtherHandle(const std::string& path, DWORD access, DWORD share)
      : handle_(::CreateFileW(testing::PathFromUtf8(path).c_str(), access, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  }
  ~OtherHandle() { Release(); }
  // Release may run early, as the scanner thread calls it, and again from the destructor.
  // Resetting the handle makes the second call do nothing.
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  // Not copyable, so each handle is closed by one object only.
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;

 private:
  HANDLE handle_;
};

using testing::FailureCode;

// Lets others read, write and delete, so these flags alone never refuse another open.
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
  // A handle open for writing stops both opens with 32. A reader that shares only reading lets the
  // reader in but not the writer. A reader that shares everything lets both in. A share mode of 0
  // stops both.
  const Case cases[] = {
      {"held open for writing", GENERIC_WRITE, kShareAll, 32, 32},
      {"held by a reader that lets nobody write", GENERIC_READ, FILE_SHARE_READ, -1, 32},
      {"held by a reader that shares everything", GENERIC_READ, kShareAll, -1, -1},
      {"held by a program that lets nobody in", GENERIC_READ, 0, 32, 32},
  };
  for (const auto& c : cases) {
    // Scoped to the loop body, so each case's handle is closed before the next case opens its own.
    OtherHandle other(path, c.access, c.share);
    EXPECT_EQ(FailureCode([&] { TextLineReader().Open(path); }), c.reader_code) << c.what;
    EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(path); }), c.writer_code) << c.what;
  }
  // The refused opens neither changed the file nor left a file beside it.
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(folder.Listing(), "map.mp");
}

// A code without a message of its own reaches the user as the number.
TEST(Win32Files, OtherCodesAreTheSystemsOwn) {
  ScratchFolder folder;
  const std::string forbidden = folder.File("a<b.mp");
  // '<' is not allowed in Windows file names, so both opens fail with ERROR_INVALID_NAME, 123,
  // passed on unchanged.
  EXPECT_EQ(FailureCode([&] { TextLineReader().Open(forbidden); }), ERROR_INVALID_NAME);
  EXPECT_EQ(FailureCode([&] { TextLineWriter().Open(forbidden); }), ERROR_INVALID_NAME);
  // With no message of its own, the code reads as "I/O error" and the number.
  EXPECT_EQ(IoFailure(ERROR_INVALID_NAME).message(), "I/O error 123");
}

// What another program may do with a file while the tool has it open.
struct Access {
  bool read;
  bool write;
};

Access AccessOf(const std::string& path) {
  // Each try shares everything, so only the share mode of the tool's own handle can refuse it. A
  // handle that opens is closed at once.
  const auto try_open = [&](DWORD access) {
    const HANDLE handle = ::CreateFileW(testing::PathFromUtf8(path).c_str(), access, kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return true;
  };
  // Read is tried first, then write, on separate handles.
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
  // While the tool holds both files, others may read each one but not write it.
  for (const auto& path : {input, output}) {
    const Access access = AccessOf(path);
    EXPECT_TRUE(access.read) << path;
    EXPECT_FALSE(access.write) << path;
  }
  reader.Close();
  writer.Close();
  // Once closed, the output is open to writers again.
  EXPECT_TRUE(AccessOf(output).write) << "closed at the end";
}

TEST(Win32Files, OutputHeldWithoutDeleteSharingFailsAtCloseAndStaysAsItWas) {
  ScratchFolder folder;
  const std::string output = folder.File("out.mp");
  WriteBytes(output, "old");
  // The viewer shares reading and writing but not deletion. The writer's Close then fails with 5,
  // and the earlier content stays.
  OtherHandle viewer(output, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(FailureCode([&] {
              TextLineWriter writer;
              writer.Open(output);
              writer.WriteLine("new");
              writer.Close();
            }),
            5);
  EXPECT_EQ(ReadBytes(output), "old");
  // The temporary file is removed after the failed Close.
  EXPECT_EQ(folder.Listing(), "out.mp") << "the temporary file goes";
}

// Wine shows the host's root as drive Z:, so its /dev/full is a disk that is
// always full; Windows has no such file.
TEST(Win32Files, FullDiskFailsWithItsCode) {
  const std::string full = "Z:\\dev\\full";
  bool created = false;
  fs::File file;
  try {
    // Any failure to open means there is no such file here, and the test is skipped.
    file = fs::OpenForWriting(fs::HostFileSystem(), full, created);
  } catch (const IoFailure&) {
    GTEST_SKIP() << "no always-full file here";
  }
  const std::string block(4096, 'x');
  // Writing one 4096-byte block fails with 112, the code for a full disk.
  EXPECT_EQ(FailureCode([&] { fs::WriteAll(file, block.data(), block.size()); }), 112);
  // The file existed already, so OpenForWriting reports that it created nothing.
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
  // Backslash and slash both end a folder, and so does a drive prefix without a separator, as in
  // "C:roads.mp". In the UNC case the last separator of either kind wins. A trailing separator
  // leaves an empty name.
  const Case cases[] = {
      {"C:\\maps\\roads.mp", "roads.mp"}, {"C:roads.mp", "roads.mp"},
      {"maps/roads.mp", "roads.mp"},      {"\\\\server\\share\\a/b\\c.mp", "c.mp"},
      {"roads.mp", "roads.mp"},           {"C:\\maps\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::FileNamePart(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

using testing::CliResult;
using testing::RunTool;

const std::string kMap = "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\n[END]\r\n";
// The transfer copies the label into a new StreetDesc line and ends the section with a blank line.
const std::string kOutput = "[POLYLINE]\r\nType=0x6\r\nLabel=A\r\nStreetDesc=A\r\n[END]\r\n\r\n";

// The text after "morvane-cli: FILE: " for a file another program went on
// holding.
std::string HeldText(int code) {
  // The error text is the code's own message followed by advice to close the file in the other
  // program.
  return IoFailure(code).message() +
         ". Another program has this file open; close it there and run again.\n";
}

// An editor, an indexer or a virus scanner with the output or its backup open.
TEST(Win32HeldFiles, HeldOutputOrBackupFailsSayingSoAndKeepsEveryFile) {
  struct Case {
    const char* what;
    const char* held;  // the file another program has open
    DWORD access;
    DWORD share;
    bool backup;
    int code;
  };
  // A handle on the output stops the run with 32 when a backup is made, and with 5 under
  // --no-backup. A handle on the backup that lets nobody in stops it with 5.
  const Case cases[] = {
      {"output, nobody let in", "roads.mp_out.mp", GENERIC_READ, 0, true, 32},
      {"output, not to be deleted", "roads.mp_out.mp", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE, true, 32},
      {"output, not to be deleted, no backup", "roads.mp_out.mp", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE, false, 5},
      {"backup, nobody let in", "roads.mp_out.mp.bak", GENERIC_READ, 0, true, 5},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    WriteBytes(folder.File("roads.mp"), kMap);
    WriteBytes(folder.File("roads.mp_out.mp"), "earlier output");
    WriteBytes(folder.File("roads.mp_out.mp.bak"), "earlier backup");
    // The listing before the run, to show that nothing was added or removed.
    const std::string listing = folder.Listing();
    std::vector<std::string> args;
    if (!c.backup) args.push_back("--no-backup");
    args.push_back(folder.File("roads.mp"));
    CliResult result;
    {
      // The other handle is held only while the tool runs, and is closed before the files are
      // checked.
      OtherHandle other(folder.File(c.held), c.access, c.share);
      result = RunTool(args);
    }
    EXPECT_EQ(result.status, 1) << c.what;
    // The error names the file that is held, whether that is the output or its backup.
    EXPECT_EQ(result.err, "morvane-cli: " + folder.File(c.held) + ": " + HeldText(c.code))
        << c.what;
    EXPECT_EQ(ReadBytes(folder.File("roads.mp")), kMap) << c.what;
    EXPECT_EQ(ReadBytes(folder.File("roads.mp_out.mp")), "earlier output") << c.what;
    EXPECT_EQ(ReadBytes(folder.File("roads.mp_out.mp.bak")), "earlier backup") << c.what;
    EXPECT_EQ(folder.Listing(), listing) << c.what << ": no temporary file left";
  }
}

// A scanner that lets go of the output within the wait: the run goes through.
TEST(Win32HeldFiles, FileLetGoWithinTheWaitIsReplaced) {
  // Two holders: one that lets nobody in, and one that shares reading and writing but not
  // deletion.
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    ScratchFolder folder;
    WriteBytes(folder.File("roads.mp"), kMap);
    WriteBytes(folder.File("roads.mp_out.mp"), "earlier output");
    OtherHandle other(folder.File("roads.mp_out.mp"), GENERIC_READ, share);
    // The scanner closes its handle after 400 ms, while the transfer that follows may be waiting
    // on the output.
    std::thread scanner([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      other.Release();
    });
    const CliResult result = RunTool({"--scan", folder.File("roads.mp")});
    const CliResult transfer = RunTool({folder.File("roads.mp")});
    scanner.join();
    EXPECT_EQ(result.status, 0) << "a scan writes nothing and does not wait";
    EXPECT_EQ(transfer.status, 0) << share << ": " << transfer.err;
    // The output was replaced after all, and the earlier one became the backup.
    EXPECT_EQ(ReadBytes(folder.File("roads.mp_out.mp")), kOutput) << share;
    EXPECT_EQ(ReadBytes(folder.File("roads.mp_out.mp.bak")), "earlier output") << share;
    EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp roads.mp_out.mp.bak") << share;
  }
}

TEST(Win32LongPaths, MapOutputBackupAndExportPastMaxPath) {
  ScratchFolder base;
  const testing::LongFolder folder(base, 300);
  const std::string map = folder.File("roads.mp");
  // The map's path is at least 300 characters, past MAX_PATH.
  ASSERT_GE(map.size(), 300u);
  const auto verbatim = testing::LongFolder::VerbatimUtf8;
  // The test's own reads and writes go through the verbatim form, so they reach the long path too.
  WriteBytes(verbatim(map), kMap);
  WriteBytes(verbatim(map + "_out.mp"), "earlier output");
  const CliResult result = RunTool({"--gpx", folder.File("roads.gpx"), map});
  EXPECT_EQ(result.status, 0) << result.err;
  // The tool reports on stderr that the output was replaced and where the earlier one went, then
  // gives its totals.
  EXPECT_EQ(result.err, "morvane-cli: " + map + "_out.mp: replaced; the earlier one is kept as " +
                            map + "_out.mp.bak\n" +
                            "morvane-cli: mismatches by kind: 0 same, 0 near, 0 different; "
                            "addresses added: 1\n");
  EXPECT_EQ(ReadBytes(verbatim(map + "_out.mp")), kOutput);
  EXPECT_EQ(ReadBytes(verbatim(map + "_out.mp.bak")), "earlier output");
  EXPECT_NE(ReadBytes(verbatim(folder.File("roads.gpx"))).find("<gpx"), std::string::npos);
  EXPECT_EQ(folder.Listing(), "roads.gpx roads.mp roads.mp_out.mp roads.mp_out.mp.bak");
}

TEST(Win32LongPaths, SystemPathTakesTheExtendedFormPastMaxPath) {
  // "C:\" plus 250 characters plus "\roads.mp" is 262 characters, past MAX_PATH.
  const std::string folder(250, 'd');
  const std::wstring wide_folder(250, L'd');
  struct Case {
    std::string path;
    std::wstring system;
  };
  const Case cases[] = {
      {"C:\\maps\\roads.mp", L"C:\\maps\\roads.mp"},
      {"C:\\" + folder + "\\roads.mp", L"\\\\?\\C:\\" + wide_folder + L"\\roads.mp"},
      {"C:/" + folder + "/x/../roads.mp", L"\\\\?\\C:\\" + wide_folder + L"\\roads.mp"},
      {"\\\\server\\share\\" + folder + "\\roads.mp",
       L"\\\\?\\UNC\\server\\share\\" + wide_folder + L"\\roads.mp"},
      {"\\\\?\\C:\\maps\\..\\roads.mp", L"\\\\?\\C:\\maps\\..\\roads.mp"},
      {"\\\\.\\NUL", L"\\\\.\\NUL"},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::SystemPath(c.path), c.system) << c.path;
}

// What cmd.exe hands over as typed: "*" and "?" in the last part of a name.
TEST(Win32Wildcards, PatternsGiveTheirFoldersMapsInNameOrder) {
  ScratchFolder folder;
  for (const char* name :
       {"b.mp", "A.mp", "c.MP", "d.mp.gz", "дороги.mp", "a.mp_out.mp", "a.mp_out.mp.bak",
        "notes.txt", "a.mp_out.mp.morvane-unfinished-x.tmp"}) {
    WriteBytes(folder.File(name), kMap);
  }
  // A folder whose name ends in .mp, which no pattern may return.
  std::filesystem::create_directory(folder.path() / "sub.mp");
  const std::string in = testing::Utf8FromPath(folder.path()) + "\\";
  const std::string verbatim = "\\\\?\\" + in;
  struct Case {
    std::string arg;
    std::vector<std::string> maps;
  };
  // Names come out in an order that ignores case, with A before b, and ".mp" matches "c.MP". The
  // folder never matches, nor do the output, backup, temporary and text files. An argument without
  // wildcards passes through even when the file is missing, and that includes a verbatim one.
  const Case cases[] = {
      {in + "*", {in + "A.mp", in + "b.mp", in + "c.MP", in + "d.mp.gz", in + "дороги.mp"}},
      {in + "*.mp", {in + "A.mp", in + "b.mp", in + "c.MP", in + "дороги.mp"}},
      {in + "?.mp", {in + "A.mp", in + "b.mp", in + "c.MP"}},
      {testing::Utf8FromPath(folder.path()) + "/B*",
       {testing::Utf8FromPath(folder.path()) + "/b.mp"}},
      {verbatim + "b*", {verbatim + "b.mp"}},
      {in + "z*.mp", {}},
      {in + "missing\\*.mp", {}},
      {in + "b.mp", {in + "b.mp"}},
      {in + "missing.mp", {in + "missing.mp"}},
      {verbatim + "b.mp", {verbatim + "b.mp"}},
  };
  for (const auto& c : cases) {
    const ExpandedMaps expanded = ExpandWildcards({c.arg});
    EXPECT_EQ(expanded.maps, c.maps) << c.arg;
    // Exactly one unmatched entry when the argument has wildcards and matches nothing; otherwise
    // none.
    EXPECT_EQ(expanded.unmatched.size(), HasWildcards(c.arg) && c.maps.empty() ? 1u : 0u) << c.arg;
  }
}

TEST(Win32Wildcards, PatternMatchingNothingIsToldAndTheOtherMapsRun) {
  ScratchFolder folder;
  WriteBytes(folder.File("a.mp"), kMap);
  WriteBytes(folder.File("b.mp"), kMap);
  const std::string in = testing::Utf8FromPath(folder.path()) + "\\";
  CliResult result = RunTool({"--scan", in + "z*.mp", in + "*.mp"});
  // The run ends with 1 even though the maps matched by the other pattern were scanned.
  EXPECT_EQ(result.status, 1);
  // The pattern's line comes first; the totals and the summary of the two maps follow.
  EXPECT_EQ(result.err.find("morvane-cli: " + in + "z*.mp: matches no map\n"), 0u) << result.err;
  EXPECT_NE(result.out.find("==> " + in + "a.mp <==\n"), std::string::npos);
  EXPECT_NE(result.out.find("==> " + in + "b.mp <==\n"), std::string::npos);

  // With only a pattern that matches nothing, nothing runs, nothing goes to stdout and the folder
  // stays as it was.
  result = RunTool({in + "z*.mp"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(folder.Listing(), "a.mp b.mp");
}

}  // namespace
}  // namespace morvane
