// SPDX-License-Identifier: GPL-3.0-or-later
// A file system in memory for tests and the fuzz target: folders and files
// by '/'-separated name, locks as the POSIX host takes them (readers shared,
// writers alone), and faults that make the N-th call of a kind fail with any
// code. Files that are open stay readable after their name is removed, as on
// POSIX.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/file_system.h"
#include "morvane/run_log.h"

namespace morvane::testing {

// The calls a fault can hit, in the order of FileSystem's declarations but
// for the one added last, which stands last so that the others keep their
// numbers in the fuzz corpus.
enum class Call {
  kOpenForReading,
  kOpenForWriting,
  kCreateFileBeside,
  kReadSome,
  kWriteAll,
  kClose,
  kRename,
  kRemove,
  kLinkBeside,
};
inline constexpr int kCallKinds = 9;
const char* CallName(Call call);

// A code that throws std::bad_alloc instead of an IoFailure.
inline constexpr int kOutOfMemory = -1;
// A code that throws what no front end knows: an int.
inline constexpr int kNoKnownFailure = -2;

struct Fault {
  Call call;
  int nth;   // 1: the first call of that kind
  int code;  // the IoFailure's code, or kOutOfMemory
};

class MemoryFileSystem : public fs::FileSystem {
 public:
  MemoryFileSystem();  // holds the folder "/maps"

  void AddFolder(const std::string& path);
  // Listing the folder fails, access denied, as a folder the user may not
  // read does.
  void DenyListing(const std::string& folder) { unlisted_.insert(folder); }
  void AddFile(const std::string& path, std::string bytes);

  // Each file's bytes, and "<folder>" for each folder, by name.
  std::map<std::string, std::string> Snapshot() const;
  // The bytes under `path`; throws when there is no such file.
  const std::string& Bytes(const std::string& path) const;
  bool Has(const std::string& path) const { return files_.count(path) != 0; }
  std::size_t FileCount() const { return files_.size(); }
  // Names of everything in `folder`, without the folder, sorted and joined
  // with spaces.
  std::string Listing(const std::string& folder = "/maps") const;

  // At most this many bytes per read, to make reads come short.
  void LimitReads(std::size_t bytes) { read_limit_ = bytes; }

  void FailAt(Fault fault) { faults_.push_back(fault); }
  // Which call, counted over all kinds from 1, the first fault hit; 0: none.
  long long fault_hit_at() const { return fault_hit_at_; }
  // The name of the open file the first fault hit a read or write of.
  const std::string& fault_hit_file() const { return fault_hit_file_; }
  long long calls() const { return static_cast<long long>(trace_.size()); }
  // Every call so far, in order.
  const std::vector<Call>& trace() const { return trace_; }
  int open_files() const { return static_cast<int>(handles_.size()); }

  fs::Handle OpenForReading(const std::string& path) override;
  fs::Handle OpenForWriting(const std::string& path, bool& created) override;
  fs::Handle CreateFileBeside(const std::string& target, fs::Handle target_file,
                              std::string& created_path) override;
  std::string LinkBeside(const std::string& target) override;
  void Keep(const std::string&) noexcept override {}
  std::size_t ReadSome(fs::Handle file, char* buffer, std::size_t size) override;
  void WriteAll(fs::Handle file, const char* data, std::size_t size) override;
  void Close(fs::Handle file) override;
  void Rename(const std::string& from, const std::string& to) override;
  void RemoveQuietly(const std::string& path) noexcept override;
  // Not a call a fault can hit: it fails in no way.
  fs::FileFacts Examine(const std::string& path) noexcept override;
  // Not a call a fault can hit either: DenyListing makes it fail.
  std::vector<fs::FolderEntry> ListFolder(const std::string& path) override;

 private:
  struct Node {
    std::string bytes;
    int readers = 0;
    int writers = 0;
  };
  struct Open {
    fs::Handle handle;
    std::shared_ptr<Node> node;
    bool writing = false;
    std::size_t position = 0;
    std::string path;
  };

  // Counts the call; true when a fault hits it (then `code` is set).
  bool Hits(Call call, int& code);
  // Counts the call and throws when a fault hits it; `open` is the file it
  // reads or writes.
  void Enter(Call call, const Open* open = nullptr);
  [[noreturn]] static void Fail(int code);
  // Throws the failure a name fails with: no folder, a folder, no file.
  void CheckName(const std::string& path, bool must_exist) const;
  Open& Find(fs::Handle file);
  fs::Handle Add(std::shared_ptr<Node> node, bool writing, const std::string& path);

  std::set<std::string> folders_;
  std::set<std::string> unlisted_;
  std::map<std::string, std::shared_ptr<Node>> files_;
  std::vector<Open> handles_;  // few at a time
  fs::Handle next_handle_ = 3;
  int next_temp_ = 0;
  std::size_t read_limit_ = static_cast<std::size_t>(-1);
  std::vector<Fault> faults_;
  int calls_of_[kCallKinds] = {};
  std::vector<Call> trace_;
  long long fault_hit_at_ = 0;
  std::string fault_hit_file_;
};

// A run log that notes, for each line, how many calls the file system had
// had before it: which lines a failure at a given call lets through.
class StampedLog : public RunLog {
 public:
  explicit StampedLog(const MemoryFileSystem& files) : files_(files) {}
  void Append(std::string_view line) override {
    lines.emplace_back(line);
    stamps.push_back(files_.calls());
  }
  std::vector<std::string> lines;
  std::vector<long long> stamps;

 private:
  const MemoryFileSystem& files_;
};

}  // namespace morvane::testing
