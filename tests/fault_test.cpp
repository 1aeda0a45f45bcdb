// SPDX-License-Identifier: GPL-3.0-or-later
// The pass under real failures of the POSIX host: a full disk, no
// descriptors left, locks, names taken or too long, inputs that are not plain
// files. These prove the host's own error numbers, locks and special files;
// which call fails, and what the pass does then, pass_fault_test.cpp covers
// on the file system in memory. Whatever fails, the pass must end with the
// right code, keep the run log's order, leave the folder exactly as it was
// and release every descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "line_list_log.h"
#include "fault_map.h"
#include "fault_support.h"
#include "morvane/io_failure.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"

namespace morvane {
namespace {

using testing::BigFaultMap;
using testing::Cp;
using testing::FaultMapLog;
using testing::kFaultMap;
using testing::LogSeen;
using testing::OpenDescriptorCount;
using testing::ScratchFolder;
using testing::SnapshotOf;
using testing::WriteBytes;

constexpr const char* kTypes = kDefaultTypeList;

struct Limits {
  rlim_t file_size = RLIM_INFINITY;  // a disk that fills after this many bytes
  int free_descriptors = -1;         // -1: no limit
};

struct Outcome {
  int code = 0;
  std::string message;
  std::vector<std::string> log;
  int descriptors_before = 0;
  int descriptors_after = 0;
};

// Calls `before_close` with the last closing line: the pass's last step
// before it closes its files.
class HookedLog : public LineListLog {
 public:
  explicit HookedLog(std::function<void()> before_close) : before_close_(std::move(before_close)) {}
  void Append(std::string_view line) override {
    LineListLog::Append(line);
    if (before_close_ && line.starts_with(Cp("Полученый файл результата "))) before_close_();
  }

 private:
  std::function<void()> before_close_;
};

void RunPass(const std::string& input, Mode mode, Outcome& outcome,
             std::function<void()> before_close = {}) {
  HookedLog log(std::move(before_close));
  try {
    TransferStreetNames(input, mode, kTypes, log);
  } catch (const IoFailure& failure) {
    outcome.code = failure.code();
    outcome.message = failure.message();
  }
  outcome.log = log.lines;
}

// Length-prefixed strings through a pipe from the child.
void PutText(std::string& out, const std::string& text) {
  out += std::to_string(text.size()) + ":" + text;
}
std::string TakeText(const std::string& in, std::size_t& at) {
  const std::size_t colon = in.find(':', at);
  const std::size_t size = std::stoul(in.substr(at, colon - at));
  at = colon + 1 + size;
  return in.substr(colon + 1, size);
}

std::string Encode(const Outcome& o) {
  std::string out;
  for (int n : {o.code, o.descriptors_before, o.descriptors_after}) PutText(out, std::to_string(n));
  PutText(out, o.message);
  for (const auto& line : o.log) PutText(out, line);
  return out;
}

Outcome Decode(const std::string& in) {
  Outcome o;
  std::size_t at = 0;
  o.code = std::stoi(TakeText(in, at));
  o.descriptors_before = std::stoi(TakeText(in, at));
  o.descriptors_after = std::stoi(TakeText(in, at));
  o.message = TakeText(in, at);
  while (at < in.size()) o.log.push_back(TakeText(in, at));
  return o;
}

// UndefinedBehaviorSanitizer needs free descriptors the first time it checks
// a type; a pass run here, once with success and once with a failure, lets it
// meet every type before the descriptors run out.
void WarmUpTypeChecks(const std::string& input) {
  Outcome ignored;
  RunPass(input, Mode::kScanOnly, ignored);
  RunPass(input + ".missing", Mode::kScanOnly, ignored);
}

// Resource limits hold for a whole process, so those runs happen in a child.
void RunPassUnderLimits(const Limits& limits, const std::string& input, Mode mode,
                        Outcome& outcome) {
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    // Ignored, SIGXFSZ turns the size limit into a failing write, as on a full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limits.file_size, limits.file_size};
    ::setrlimit(RLIMIT_FSIZE, &size);
    Outcome o;
    o.descriptors_before = OpenDescriptorCount();
    std::vector<int> taken;
    if (limits.free_descriptors >= 0) {
      WarmUpTypeChecks(input);
      taken = testing::TakeAllDescriptorsBut(limits.free_descriptors);
    }
    RunPass(input, mode, o);
    testing::ReleaseDescriptors(taken);
    o.descriptors_after = OpenDescriptorCount();
    const std::string bytes = Encode(o);
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t put = ::write(channel[1], bytes.data() + at, bytes.size() - at);
      if (put <= 0) ::_exit(2);
      at += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died";
  outcome = Decode(bytes);
}

// The folder a case runs in, with the map at roads.mp.
struct Scene {
  ScratchFolder folder;
  std::string input = folder.File("roads.mp");
  std::string output = folder.File("roads.mp_out.mp");
  Limits limits;
  std::vector<int> held;               // another program's open files
  std::function<void()> before_close;  // another program at work meanwhile

  ~Scene() {
    for (int fd : held) ::close(fd);
  }
  void Hold(const std::string& path, int lock) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::flock(fd, lock), 0);
    held.push_back(fd);
  }
};

struct FaultCase {
  const char* what;
  Mode mode;
  std::function<void(Scene&)> arrange;
  int code;
  const char* message;
  LogSeen log;
  bool takes_output_name;  // else also run with an earlier output in place
};

std::string LongName(std::size_t length) { return std::string(length - 3, 'n') + ".mp"; }

void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

const Mode kTransfer = Mode::kTransfer;
const Mode kScan = Mode::kScanOnly;

const std::vector<FaultCase> kFaultCases = {
    {"disk fills inside the loop", kTransfer,
     [](Scene& s) {
       WriteBytes(s.input, BigFaultMap());
       s.limits.file_size = 64 * 1024;
     },
     112, "I/O error 112", LogSeen::kReport, false},
    {"output name taken by a folder before the rename", kTransfer,
     [](Scene& s) {
       s.before_close = [&s] {
         std::filesystem::remove(s.output);
         std::filesystem::create_directory(s.output);
         WriteBytes(s.output + "/other.mp", "another program's file");
       };
     },
     5, "File access denied", LogSeen::kReportAndClosing, true},
    {"no descriptor for the output", kTransfer, [](Scene& s) { s.limits.free_descriptors = 0; }, 4,
     "Too many open files", LogSeen::kNothing, false},
    {"input locked by a writer", kTransfer, [](Scene& s) { s.Hold(s.input, LOCK_EX); }, 32,
     "I/O error 32", LogSeen::kNothing, false},
    {"output locked by a writer", kTransfer,
     [](Scene& s) {
       WriteBytes(s.output, "earlier result");
       s.Hold(s.output, LOCK_EX);
     },
     32, "I/O error 32", LogSeen::kNothing, true},
    {"output open in a reader", kTransfer,
     [](Scene& s) {
       WriteBytes(s.output, "earlier result");
       s.Hold(s.output, LOCK_SH);
     },
     32, "I/O error 32", LogSeen::kNothing, true},
    {"output name is a link to the input", kTransfer,
     [](Scene& s) { std::filesystem::create_symlink("roads.mp", s.output); }, 32, "I/O error 32",
     LogSeen::kNothing, true},
    {"output name taken by a folder", kTransfer,
     [](Scene& s) { std::filesystem::create_directory(s.output); }, 5, "File access denied",
     LogSeen::kNothing, true},
    {"output name taken by a FIFO", kTransfer,
     [](Scene& s) { ASSERT_EQ(::mkfifo(s.output.c_str(), 0600), 0); }, 5, "File access denied",
     LogSeen::kNothing, true},
    {"input vanished after it was chosen", kTransfer,
     [](Scene& s) { std::filesystem::remove(s.input); }, 2, "File not found", LogSeen::kNothing,
     false},
    {"input's folder vanished", kTransfer,
     [](Scene& s) {
       s.input = s.folder.File("gone/roads.mp");
       s.output = s.input + "_out.mp";
     },
     3, "Invalid filename", LogSeen::kNothing, false},
    {"input is a folder", kTransfer,
     [](Scene& s) {
       s.input = s.folder.File("sub");
       s.output = s.input + "_out.mp";
       std::filesystem::create_directory(s.input);
     },
     5, "File access denied", LogSeen::kNothing, false},
    {"input is a socket", kTransfer,
     [](Scene& s) {
       s.input = s.folder.File("socket.mp");
       s.output = s.input + "_out.mp";
       MakeSocket(s.input);
     },
     1000 + ENXIO, "I/O error 1006", LogSeen::kNothing, false},
    {"input fails to read", kTransfer,
     [](Scene& s) {
       // Reading this file from its start fails with EIO, even for root.
       s.input = s.folder.File("mem.mp");
       s.output = s.input + "_out.mp";
       std::filesystem::create_symlink("/proc/self/mem", s.input);
     },
     1000 + EIO, "I/O error 1005", LogSeen::kNothing, false},
    {"name part too long", kTransfer,
     [](Scene& s) {
       s.input = s.folder.File(LongName(256));
       s.output = s.input + "_out.mp";
     },
     206, "I/O error 206", LogSeen::kNothing, false},
    {"input name fits, output name does not", kTransfer,
     [](Scene& s) {
       s.input = s.folder.File(LongName(250));
       s.output = s.input + "_out.mp";
       WriteBytes(s.input, kFaultMap);
     },
     206, "I/O error 206", LogSeen::kNothing, true},
    {"whole path too long", kTransfer,
     [](Scene& s) {
       std::string path = s.folder.path().string();
       while (path.size() <= 4096) path += "/.";
       s.input = path + "/roads.mp";
       s.output = s.input + "_out.mp";
     },
     206, "I/O error 206", LogSeen::kNothing, false},
};

void CheckFault(const FaultCase& c, bool earlier_output) {
  SCOPED_TRACE(std::string(c.what) + (earlier_output ? ", earlier output in place" : ""));
  Scene scene;
  WriteBytes(scene.input, kFaultMap);
  if (earlier_output) WriteBytes(scene.output, "earlier result\r\n");
  c.arrange(scene);
  auto before = SnapshotOf(scene.folder.path().string());
  if (scene.before_close) {
    // What the other program did stays; only the pass's own files must go.
    scene.before_close = [&, sabotage = scene.before_close] {
      sabotage();
      before = SnapshotOf(scene.folder.path().string());
      std::erase_if(before, [](const auto& entry) {
        return entry.first.find(".morvane-unfinished-") != std::string::npos;
      });
    };
  }
  Outcome outcome;
  if (scene.limits.file_size != RLIM_INFINITY || scene.limits.free_descriptors >= 0) {
    RunPassUnderLimits(scene.limits, scene.input, c.mode, outcome);
  } else {
    outcome.descriptors_before = OpenDescriptorCount();
    RunPass(scene.input, c.mode, outcome, scene.before_close);
    outcome.descriptors_after = OpenDescriptorCount();
  }
  EXPECT_EQ(outcome.code, c.code);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(outcome.log, FaultMapLog(c.log));
  EXPECT_EQ(SnapshotOf(scene.folder.path().string()), before)
      << "no temporary file, no new output, an earlier one unchanged";
  EXPECT_GT(outcome.descriptors_before, 0);
  EXPECT_EQ(outcome.descriptors_after, outcome.descriptors_before) << "no descriptor leaks";
}

TEST(Faults, EndInTheirCodeAndLeaveEverythingAsItWas) {
  for (const auto& c : kFaultCases) {
    CheckFault(c, false);
    if (!c.takes_output_name && c.mode == Mode::kTransfer) CheckFault(c, true);
  }
}

// The same limits that make the cases above fail are no failure with room to spare.
TEST(Faults, LimitsWithRoomToSpareLetThePassSucceed) {
  for (const Limits& limits : {Limits{1 << 20, -1}, Limits{RLIM_INFINITY, 3}}) {
    Scene scene;
    WriteBytes(scene.input, kFaultMap);
    Outcome outcome;
    RunPassUnderLimits(limits, scene.input, Mode::kTransfer, outcome);
    EXPECT_EQ(outcome.code, 0) << outcome.message;
    EXPECT_EQ(outcome.log, FaultMapLog(LogSeen::kReportAndClosing));
    EXPECT_EQ(outcome.descriptors_after, outcome.descriptors_before);
    EXPECT_EQ(scene.folder.Listing(), "roads.mp roads.mp_out.mp");
  }
}

// A FIFO or a device is read as far as it goes; the output is a plain file.
TEST(Faults, FifosAndDevicesAreReadAsFarAsTheyGo) {
  const std::string transformed =
      "[POLYLINE]\r\nType=0x6\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n\r\n"
      "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\nStreetDesc=C\r\n[END]\r\n\r\n";
  struct Case {
    const char* what;
    std::function<void(const std::string& path, std::vector<int>& held)> make;
    std::string output;
    bool mismatch;
  };
  const Case cases[] = {
      {"/dev/null",
       [](const std::string& path, std::vector<int>&) {
         std::filesystem::create_symlink("/dev/null", path);
       },
       "", false},
      {"a FIFO nobody writes to",
       [](const std::string& path, std::vector<int>&) {
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       "", false},
      {"a FIFO holding a map whose writer is gone",
       [](const std::string& path, std::vector<int>& held) {
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         // An open reader keeps what the writer left in the pipe.
         held.push_back(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
         const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
         ASSERT_GE(writer, 0);
         ASSERT_EQ(::write(writer, kFaultMap.data(), kFaultMap.size()),
                   static_cast<ssize_t>(kFaultMap.size()));
         ::close(writer);
       },
       transformed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.make(scene.input, scene.held);
    Outcome outcome;
    outcome.descriptors_before = OpenDescriptorCount();
    RunPass(scene.input, Mode::kTransfer, outcome);
    outcome.descriptors_after = OpenDescriptorCount();
    EXPECT_EQ(outcome.code, 0) << outcome.message;
    std::vector<std::string> expected = FaultMapLog(LogSeen::kReportAndClosing);
    if (!c.mismatch) {
      expected.erase(expected.begin());
      expected.front() = Cp("Найдено несовпадений: 0");
    }
    EXPECT_EQ(outcome.log, expected);
    EXPECT_EQ(testing::ReadBytes(scene.output), c.output);
    EXPECT_EQ(scene.folder.Listing(), "roads.mp roads.mp_out.mp");
    EXPECT_EQ(outcome.descriptors_after, outcome.descriptors_before);
  }
}

}  // namespace
}  // namespace morvane
