// SPDX-License-Identifier: GPL-3.0-or-later
// The built morvane-cli, started as its own process: as a script runs it,
// and under a full disk, no descriptors, locks, names in the way, a report
// nobody can write and signals: the exit status, both streams and the folder
// afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fault_support.h"
#include "test_support.h"
#include "text_line_writer.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::SnapshotOf;
using testing::WriteBytes;

const std::string kMap =
    "[POLYLINE]\r\nType=0x6\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n"
    "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\n[END]\r\n";

const std::string kReport = "A Координати: (1,2)\n";
const std::string kClosing =
    "Найдено несовпадений: 1\n\nПолученый файл результата roads.mp_out.mp необходимо открыть "
    "в редакторе GpsMapEdit и пересохранить. Эта операция вернет строкам правильное "
    "местоположение. \n";

// Sanitizer runtimes need descriptors and address space of their own, so
// those builds cannot take part in running out of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Standard error without the counts a run ends with, for the tests about
// the rest of it.
std::string WithoutCounts(std::string err) {
  const std::size_t counts = err.find("morvane-cli: mismatches by kind: ");
  if (counts == std::string::npos) return err;
  const std::size_t end = err.find('\n', counts);
  return err.erase(counts, end == std::string::npos ? std::string::npos : end + 1 - counts);
}

struct ToolRun {
  std::vector<std::string> args;
  std::string folder;  // where it runs; empty: the test's own
  rlim_t file_size = RLIM_INFINITY;
  int free_descriptors = -1;
  rlim_t memory = RLIM_INFINITY;    // address space
  std::string stdout_path;          // empty: captured
  bool stdout_reader_gone = false;  // a pipe nobody reads any more
};

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Everything after fork is done with plain system calls, then exec. The
// streams are pipes: a size limit does not cut them short.
[[noreturn]] void StartTool(const ToolRun& run, int out_fd, int err_fd) {
  if (!run.folder.empty() && ::chdir(run.folder.c_str()) != 0) ::_exit(126);
  if (!run.stdout_path.empty()) out_fd = ::open(run.stdout_path.c_str(), O_WRONLY);
  if (run.stdout_reader_gone) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) ::_exit(126);
    ::close(pipe_fds[0]);
    out_fd = pipe_fds[1];
    ::signal(SIGPIPE, SIG_DFL);  // as a shell leaves it
  }
  if (out_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(126);
  // Nothing else is passed on, so the free slots are exactly the ones left.
  ::close_range(3, ~0u, 0);
  ::signal(SIGXFSZ, SIG_IGN);  // a failing write instead, as on a full disk
  const rlimit size{run.file_size, run.file_size};
  ::setrlimit(RLIMIT_FSIZE, &size);
  const rlimit memory{run.memory, run.memory};
  ::setrlimit(RLIMIT_AS, &memory);
  // The copies are inherited; the loader needs one free slot at a time.
  if (run.free_descriptors >= 0) testing::TakeAllDescriptorsBut(run.free_descriptors);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(MORVANE_CLI_PATH));
  for (const auto& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(MORVANE_CLI_PATH, argv.data());
  ::_exit(127);
}

std::string ReadToEnd(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  ::close(fd);
  return text;
}

// The tool writes little, so reading one stream after the other cannot block it.
Result RunTool(const ToolRun& run) {
  Result result;
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t child = ::fork();
  if (child == 0) StartTool(run, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  result.out = ReadToEnd(out[0]);
  result.err = ReadToEnd(err[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// In the map's folder, with names relative to it, as a script runs the tool.
TEST(CliProcess, ExitStatusStreamsAndFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;      // with status 2, a part of it
    std::string listing;  // the folder afterwards
    std::string out;      // what stdout begins with
  };
  const Case cases[] = {
      {"transfer", {"roads.mp"}, 0, "", "roads.mp roads.mp_out.mp", "A Координати: \n"},
      {"scan", {"--scan", "roads.mp"}, 0, "", "roads.mp", "A Координати: \n"},
      {"missing input", {"gone.mp"}, 1, "morvane-cli: gone.mp: File not found.\n", "roads.mp", ""},
      {"missing folder",
       {"nowhere/x.mp"},
       1,
       "morvane-cli: nowhere/x.mp: Invalid filename.\n",
       "roads.mp",
       ""},
      {"no map",
       {"--scan"},
       2,
       "morvane-cli: no MAP given\nTry 'morvane-cli --help'.\n",
       "roads.mp",
       ""},
      {"several maps, one missing",
       {"roads.mp", "gone.mp"},
       1,
       "morvane-cli: gone.mp: File not found.\n"
       "morvane-cli: summary of 2 maps:\n"
       "morvane-cli:   roads.mp: 1 mismatch, 0 addresses added\n"
       "morvane-cli:   gone.mp: failed: File not found.\n",
       "roads.mp roads.mp_out.mp",
       "==> roads.mp <==\nA Координати: \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteBytes(folder.File("roads.mp"), "[POLYLINE]\nStreetDesc=A\nLabel=B\n[END]\n");
    ToolRun run;
    run.args = c.args;
    run.folder = folder.path().string();
    const Result result = RunTool(run);
    EXPECT_EQ(result.status, c.status);
    if (c.status == 2) {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(WithoutCounts(result.err), c.err);
    }
    EXPECT_EQ(folder.Listing(), c.listing);
    EXPECT_EQ(result.out.rfind(c.out, 0), 0u) << result.out;
  }
}

struct Scene {
  ScratchFolder folder;
  std::string map = folder.File("roads.mp");
  ToolRun run;
  int held = -1;
  ~Scene() {
    if (held >= 0) ::close(held);
  }
};

struct ProcessCase {
  const char* what;
  std::function<void(Scene&)> arrange;
  int status;
  std::string out;
  std::string err;                  // "MAP" stands for the map's path, "OUT" for its output's
  bool uses_process_limit = false;  // descriptors or memory
};

// More than the writer holds in memory, so the disk fills inside the loop.
std::string BigMap() {
  std::string map = kMap;
  while (map.size() < 3 * TextLineWriter::kBufferSize)
    map += "; filler comment line of some length\r\n";
  return map;
}

const std::vector<ProcessCase> kCases = {
    {"disk fills while the output is closed", [](Scene& s) { s.run.file_size = 16; }, 1,
     kReport + kClosing, "morvane-cli: OUT: I/O error 112.\n"},
    {"disk fills inside the loop",
     [](Scene& s) {
       WriteBytes(s.map, BigMap());
       s.run.file_size = 64 * 1024;
     },
     1, kReport, "morvane-cli: OUT: I/O error 112.\n"},
    // The one descriptor the loader leaves goes to the map, opened first.
    {"no descriptor for the output", [](Scene& s) { s.run.free_descriptors = 1; }, 1, "",
     "morvane-cli: OUT: Too many open files.\n", true},
    {"a line longer than memory allows",
     [](Scene& s) {
       WriteBytes(s.map, "[POLYLINE]\r\nData0=");  // and then only zero bytes
       std::filesystem::resize_file(s.map, 100 << 20);
       s.run.memory = 128 << 20;
     },
     1, "", "morvane-cli: MAP: Out of memory.\n", true},
    {"input locked by a writer",
     [](Scene& s) {
       s.held = ::open(s.map.c_str(), O_RDONLY);
       ::flock(s.held, LOCK_EX);
     },
     1, "", "morvane-cli: MAP: I/O error 32.\n"},
    {"output name taken by a folder",
     [](Scene& s) { std::filesystem::create_directory(s.map + "_out.mp"); }, 1, "",
     "morvane-cli: OUT: File access denied.\n"},
    {"name too long",
     [](Scene& s) {
       s.map = s.folder.File(std::string(300, 'n'));
       s.run.args = {s.map};
     },
     1, "", "morvane-cli: MAP: I/O error 206.\n"},
    {"input is /dev/null, scan",
     [](Scene& s) {
       s.run.args = {"--scan", "/dev/null"};
     },
     0,
     "Найдено несовпадений: 0\n\nПолученый файл результата null_out.mp необходимо открыть в "
     "редакторе GpsMapEdit и пересохранить. Эта операция вернет строкам правильное "
     "местоположение. \n",
     // Empty: read, and said to be no map.
     "morvane-cli: /dev/null: does not look like a Polish-format map (no [IMG ID], [POLYLINE] "
     "or [END] line, or NUL bytes); it was read as one\n"},
};

TEST(CliProcess, FailuresEndInStatusMessageAndAnUntouchedFolder) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.uses_process_limit && kSanitized) continue;
    Scene scene;
    WriteBytes(scene.map, kMap);
    scene.run.args = {scene.map};
    c.arrange(scene);
    const auto before = SnapshotOf(scene.folder.path().string());
    const Result result = RunTool(scene.run);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    std::string err = c.err;
    if (const auto at = err.find("MAP"); at != std::string::npos) err.replace(at, 3, scene.map);
    if (const auto at = err.find("OUT"); at != std::string::npos) {
      err.replace(at, 3, scene.map + "_out.mp");
    }
    EXPECT_EQ(WithoutCounts(result.err), err);
    EXPECT_EQ(SnapshotOf(scene.folder.path().string()), before);
  }
}

// A report that cannot be written is a failed run: the map is written, but
// the list of mismatches is lost.
TEST(CliProcess, ReportThatCannotBeWrittenFailsTheRun) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  WriteBytes(map, kMap);
  ToolRun run;
  run.args = {map};
  run.stdout_path = "/dev/full";
  const Result result = RunTool(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(WithoutCounts(result.err),
            "morvane-cli: cannot write the report: No space left on device\n");
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp");
}

// A reader that is gone must not kill the pass half-way: the map is written
// in full and the run fails only for the report.
TEST(CliProcess, ReportIntoAClosedPipeStillWritesTheMap) {
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  std::string text;
  // Enough report to fill the output buffer long before the pass ends.
  for (int i = 0; i < 3000; ++i) text += "[POLYLINE]\r\nStreetDesc=A\r\nLabel=B\r\n[END]\r\n";
  WriteBytes(map, text);
  ToolRun run;
  run.args = {map};
  run.stdout_reader_gone = true;
  const Result result = RunTool(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(WithoutCounts(result.err), "morvane-cli: cannot write the report: Broken pipe\n");
  EXPECT_EQ(folder.Listing(), "roads.mp roads.mp_out.mp");
  EXPECT_EQ(std::filesystem::file_size(map + "_out.mp"), text.size() + 3000 * 2);
}

// Writes all of `bytes` to the non-blocking `fd`, waiting up to ten seconds
// at a time for room; false when the reader stopped taking them.
bool Feed(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    pollfd room{fd, POLLOUT, 0};
    if (::poll(&room, 1, 10000) != 1) return false;
    const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (put > 0) at += static_cast<std::size_t>(put);
  }
  return true;
}

bool HasUnfinishedFile(const ScratchFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".morvane-unfinished-") != std::string::npos && entry.file_size() > 0) {
      return true;
    }
  }
  return false;
}

// Ctrl-C, a closed terminal or a kill in the middle of a large map: the run
// removes its temporary file and the output name it created, keeps an
// earlier output exactly, and ends by the signal, so the shell sees 128 + it.
TEST(CliProcess, InterruptInTheMiddleOfALargeMapLeavesNothingBehind) {
  std::string megabyte;
  while (megabyte.size() < (1u << 20)) megabyte += kMap;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool earlier_output : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) +
                   (earlier_output ? ", earlier output" : ", new output"));
      ScratchFolder folder;
      const std::string map = folder.File("roads.mp");
      // Through a FIFO the map comes as fast as the test feeds it, so the run
      // is surely in its middle when the signal comes.
      ASSERT_EQ(::mkfifo(map.c_str(), 0600), 0);
      if (earlier_output) {
        WriteBytes(map + "_out.mp", "earlier result\r\n");
        WriteBytes(map + "_out.mp.bak", "older backup\r\n");
      }
      const auto before = SnapshotOf(folder.path().string());
      const int feed = ::open(map.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(feed, 0);
      const pid_t child = ::fork();
      if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
        ::execl(MORVANE_CLI_PATH, MORVANE_CLI_PATH, map.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ASSERT_GT(child, 0);
      bool fed = true;
      for (int i = 0; i < 8 && fed; ++i) fed = Feed(feed, megabyte);
      EXPECT_TRUE(fed) << "the tool stopped reading";
      EXPECT_TRUE(HasUnfinishedFile(folder)) << "megabytes of the new map written";
      ::kill(child, signal_number);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ::close(feed);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      EXPECT_EQ(SnapshotOf(folder.path().string()), before);
    }
  }
}

// Runs the tool with stdout and stderr on one pseudo-terminal, 100 columns
// wide; `out` is everything the terminal was sent.
Result RunOnTerminal(const std::vector<std::string>& args) {
  Result result;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 100;
  ::ioctl(master, TIOCSWINSZ, &size);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ToolRun run;
  run.args = args;
  const pid_t child = ::fork();
  if (child == 0) StartTool(run, terminal, terminal);
  ::close(terminal);
  // Ends in EIO once the tool has exited and the terminal has no writer.
  result.out = ReadToEnd(master);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Larger than the progress line's threshold, but blanks, read in no time
// (NUL bytes, as a sparse file holds, would make it no map).
void WriteLargeMap(const std::string& path) {
  std::ofstream map(path, std::ios::binary);
  map << "[POLYLINE]\r\nStreetDesc=A\r\nLabel=B\r\n[END]\r\n";
  const std::string blanks(std::size_t{1} << 20, ' ');
  for (int i = 0; i < 65; ++i) map << blanks;
  map << "[POLYLINE]\r\nStreetDesc=C\r\n[END]\r\n";
}

// The progress line shows on a terminal for a large map only, and is gone
// when the run ends: the screen holds exactly the report.
TEST(CliProcess, ProgressLineOnATerminalOnly) {
  ScratchFolder folder;
  const std::string large = folder.File("large.mp");
  const std::string small = folder.File("roads.mp");
  WriteLargeMap(large);
  WriteBytes(small, kMap);

  ToolRun piped;
  piped.args = {large};
  const Result plain = RunTool(piped);
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(WithoutCounts(plain.err), "") << "no progress when stderr is no terminal";
  EXPECT_EQ(plain.out.rfind("A Координати: \nC Координати: \nНайдено несовпадений: 2\n", 0), 0u);

  const Result shown = RunOnTerminal({large});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("large.mp: "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("% read"), std::string::npos) << shown.out;
  // The counts come last, after the report.
  EXPECT_EQ(testing::ScreenAfter(shown.out), testing::ScreenAfter(plain.out + plain.err));

  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case quiet_cases[] = {{"--quiet", {"--quiet", large}}, {"a small map", {small}}};
  for (const auto& c : quiet_cases) {
    const Result result = RunOnTerminal(c.args);
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.out.find("% read"), std::string::npos) << c.what << ": " << result.out;
  }
}

}  // namespace
}  // namespace morvane
