// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_support.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "test_support.h"

namespace morvane::testing {

// Counts the entries of /proc/self/fd and skips "." and "..".
int OpenDescriptorCount() {
  DIR* dir = ::opendir("/proc/self/fd");
  // The directory needs a descriptor of its own to open; with none free, the result is -1.
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  // opendir holds one descriptor, which the listing shows too, so one is taken off.
  return count - 1;  // the listing's own descriptor
}

std::vector<int> TakeAllDescriptorsBut(int left_free) {
  // A small limit keeps the filling quick; it must stay above every open one.
  int highest = 0;
  // The highest descriptor number now open, so that the new limit never falls below a descriptor
  // in use.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  // The soft limit is the highest descriptor plus one, but at least 64: with descriptors 0 to 5
  // open, the limit is 64.
  const rlimit limit{static_cast<rlim_t>(std::max(highest + 1, 64)), RLIM_INFINITY};
  ::setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<int> taken;
  // dup fails once every number under the soft limit is in use, so the loop ends with every slot
  // taken.
  for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;) taken.push_back(fd);
  // Closing the newest copies frees left_free slots, or fewer if not that many copies were made.
  for (int i = 0; i < left_free && !taken.empty(); ++i) {
    ::close(taken.back());
    taken.pop_back();
  }
  return taken;
}

void ReleaseDescriptors(const std::vector<int>& taken) {
  for (int fd : taken) ::close(fd);
}

namespace {

// Big files as size and hash: a failed comparison must stay printable.
std::string Summary(const std::string& bytes) {
  // Up to 256 bytes the content itself stays; above that, the size and std::hash stand for it.
  if (bytes.size() <= 256) return bytes;
  return "<" + std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes)) + ">";
}

}  // namespace

std::map<std::string, std::string> SnapshotOf(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> snapshot;
  // Keys are paths relative to the folder, so two snapshots of one folder compare directly as
  // maps.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // symlink_status does not follow a link, so the link is recorded by its target text and never
    // read through.
    const auto status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      snapshot[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
    } else if (fs::is_regular_file(status)) {
      snapshot[name] = Summary(ReadBytes(entry.path().string()));
    } else if (fs::is_directory(status)) {
      snapshot[name] = "<folder>";
    } else {
      snapshot[name] = "<special>";
    }
  }
  return snapshot;
}

}  // namespace morvane::testing
