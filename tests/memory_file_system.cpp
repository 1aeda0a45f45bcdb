// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory_file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

#include "morvane/io_failure.h"
#include "unfinished_name.h"

namespace morvane::testing {
namespace {

// Everything before the last '/', or "." when there is none. "/maps/a.mp" gives "/maps", but
// "/maps" gives an empty string, which matches no folder added by name.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name as Examine and ListFolder take it: "." and ".." gone, and no
// separator at its end.
std::string Normal(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
  // lexically_normal keeps a trailing slash, so "/maps/set/" becomes "/maps/set" here; a lone "/"
  // is left as it is.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// A misuse of the seam by the code under test: a handle it does not hold.
[[noreturn]] void Misuse(const char* what) {
  // Aborting rather than throwing keeps the misuse from being caught and handled as an ordinary
  // failure.
  std::fprintf(stderr, "memory file system: %s\n", what);
  std::abort();
}

}  // namespace

const char* CallName(Call call) {
  // Indexed by the Call's value, so the names must stay in the enum's order, and kCallKinds must
  // grow with it.
  static const char* const names[kCallKinds] = {
      "open for reading", "open for writing", "create beside", "read", "write", "close",
      "rename",           "remove",           "link beside"};
  return names[static_cast<int>(call)];
}

MemoryFileSystem::MemoryFileSystem() {
  AddFolder("/maps");
  trace_.reserve(64);
  handles_.reserve(4);
}

void MemoryFileSystem::AddFolder(const std::string& path) { folders_.insert(path); }

// A name already taken gets a fresh node, so handles still open on the old node keep its bytes.
void MemoryFileSystem::AddFile(const std::string& path, std::string bytes) {
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  files_[path] = std::move(node);
}

std::map<std::string, std::string> MemoryFileSystem::Snapshot() const {
  std::map<std::string, std::string> snapshot;
  for (const auto& folder : folders_) snapshot[folder] = "<folder>";
  for (const auto& [name, node] : files_) snapshot[name] = node->bytes;
  return snapshot;
}

const std::string& MemoryFileSystem::Bytes(const std::string& path) const {
  const auto found = files_.find(path);
  if (found == files_.end()) throw std::runtime_error("no file " + path);
  return found->second->bytes;
}

// Snapshot's map sorts by full name, and FolderOf must equal `folder` exactly. So only direct
// children appear, files and folders alike, in byte order.
std::string MemoryFileSystem::Listing(const std::string& folder) const {
  std::string text;
  for (const auto& [name, kind] : Snapshot()) {
    if (FolderOf(name) != folder) continue;
    text += (text.empty() ? "" : " ") + NamePart(name);
  }
  return text;
}

bool MemoryFileSystem::Hits(Call call, int& code) {
  // The call is logged and counted before any fault is looked at, so a faulting call still counts
  // and fault_hit_at gives its own place in the trace.
  trace_.push_back(call);
  const int nth = ++calls_of_[static_cast<int>(call)];
  if (faults_.empty()) return false;
  for (const Fault& fault : faults_) {
    // A fault matches one kind at one count: {kReadSome, 2, 5} fails the second read only. The
    // first match in FailAt order wins, and fault_hit_at_ keeps only the first hit of all.
    if (fault.call != call || fault.nth != nth) continue;
    if (fault_hit_at_ == 0) fault_hit_at_ = calls();
    code = fault.code;
    return true;
  }
  return false;
}

void MemoryFileSystem::Enter(Call call, const Open* open) {
  int code = 0;
  if (!Hits(call, code)) return;
  if (open != nullptr && fault_hit_at_ == calls()) fault_hit_file_ = open->path;
  Fail(code);
}

void MemoryFileSystem::Fail(int code) {
  if (code == kOutOfMemory) throw std::bad_alloc();
  if (code == kNoKnownFailure) throw kNoKnownFailure;  // not even an std::exception
  throw IoFailure(code);
}

void MemoryFileSystem::CheckName(const std::string& path, bool must_exist) const {
  // Checked in this order: a missing folder is an invalid name, a folder's own name is access
  // denied, and only then is a missing file not found.
  if (folders_.count(FolderOf(path)) == 0) throw IoFailure(kInvalidFilename);
  if (folders_.count(path) != 0) throw IoFailure(kAccessDenied);
  if (must_exist && files_.count(path) == 0) throw IoFailure(kFileNotFound);
}

MemoryFileSystem::Open& MemoryFileSystem::Find(fs::Handle file) {
  for (Open& open : handles_) {
    if (open.handle == file) return open;
  }
  Misuse("a handle that is not open");
}

fs::Handle MemoryFileSystem::Add(std::shared_ptr<Node> node, bool writing,
                                 const std::string& path) {
  ++(writing ? node->writers : node->readers);
  const fs::Handle handle = next_handle_++;
  handles_.push_back(Open{handle, std::move(node), writing, 0, path});
  return handle;
}

fs::Handle MemoryFileSystem::OpenForReading(const std::string& path) {
  // The fault is checked before the name, so a fault hits even an open of a bad name. A file held
  // by a writer refuses readers, while readers share it.
  Enter(Call::kOpenForReading);
  CheckName(path, true);
  const auto& node = files_.at(path);
  if (node->writers > 0) throw IoFailure(kSharingViolation);
  return Add(node, false, path);
}

fs::Handle MemoryFileSystem::OpenForWriting(const std::string& path, bool& created) {
  // Set before anything can throw, so `created` is false whenever the open fails.
  created = false;
  Enter(Call::kOpenForWriting);
  CheckName(path, false);
  // operator[] inserts an empty slot for a new name, which is filled just below. An existing file
  // keeps its bytes, to be overwritten from position 0.
  auto& node = files_[path];
  if (node == nullptr) {
    node = std::make_shared<Node>();
    created = true;
  } else if (node->readers > 0 || node->writers > 0) {
    throw IoFailure(kSharingViolation);
  }
  return Add(node, true, path);
}

std::string MemoryFileSystem::LinkBeside(const std::string& target) {
  Enter(Call::kLinkBeside);
  CheckName(target, true);
  char unique[16];
  // The counter is shared with CreateFileBeside, so the first temporary name of either kind ends
  // in 000001 and the next in 000002.
  std::snprintf(unique, sizeof unique, "%06d", ++next_temp_);
  const std::string path =
      target + std::string(fs::kEarlierMark) + unique + std::string(fs::kUnfinishedEnd);
  files_[path] = files_.at(target);  // one file, two names
  return path;
}

fs::Handle MemoryFileSystem::CreateFileBeside(const std::string& target, fs::Handle target_file,
                                              std::string& created_path) {
  Find(target_file);
  Enter(Call::kCreateFileBeside);
  char unique[16];
  std::snprintf(unique, sizeof unique, "%06d", ++next_temp_);
  created_path =
      target + std::string(fs::kUnfinishedMark) + unique + std::string(fs::kUnfinishedEnd);
  auto node = std::make_shared<Node>();
  files_[created_path] = node;
  return Add(std::move(node), true, created_path);
}

std::size_t MemoryFileSystem::ReadSome(fs::Handle file, char* buffer, std::size_t size) {
  Open& open = Find(file);
  Enter(Call::kReadSome, &open);
  const std::string& bytes = open.node->bytes;
  // The least of the request, the read limit and what remains: 10 bytes at position 8 with a
  // 4096-byte buffer give 2, and a read at the end gives 0.
  const std::size_t got = std::min(std::min(size, read_limit_), bytes.size() - open.position);
  if (got > 0) std::memcpy(buffer, bytes.data() + open.position, got);
  open.position += got;
  return got;
}

void MemoryFileSystem::WriteAll(fs::Handle file, const char* data, std::size_t size) {
  Open& open = Find(file);
  if (!open.writing) Misuse("a write to a file open for reading");
  Enter(Call::kWriteAll, &open);
  std::string& bytes = open.node->bytes;
  // Overwrites from the handle's position and grows the string past its end. Writing 4 bytes at
  // position 2 of "abc" replaces "c" and leaves 6 bytes.
  bytes.replace(open.position, std::min(size, bytes.size() - open.position), data, size);
  open.position += size;
}

void MemoryFileSystem::Close(fs::Handle file) {
  Open& open = Find(file);
  // The handle is released before the fault check, so a close that fails still leaves the file
  // closed.
  --(open.writing ? open.node->writers : open.node->readers);
  handles_.erase(handles_.begin() + (&open - handles_.data()));
  Enter(Call::kClose);  // closed all the same
}

void MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  Enter(Call::kRename);
  CheckName(from, true);
  CheckName(to, false);
  // The node moves under the new name, so open handles follow it, and an existing file at `to` is
  // replaced.
  auto node = files_.at(from);
  files_.erase(from);
  files_[to] = std::move(node);
}

void MemoryFileSystem::RemoveQuietly(const std::string& path) noexcept {
  int code = 0;
  // A fault here only skips the removal, since noexcept allows no throw. Handles still open hold
  // the node through shared_ptr and can keep reading it.
  if (Hits(Call::kRemove, code)) return;
  files_.erase(path);
}

}  // namespace morvane::testing

namespace morvane::testing {

fs::FileFacts MemoryFileSystem::Examine(const std::string& path) noexcept {
  fs::FileFacts facts;
  facts.full_name = Normal(path);
  // Folders and files get different devices. A file's id is its node's address, so the two names
  // made by LinkBeside show the same id.
  if (folders_.count(facts.full_name) != 0) {
    facts.kind = fs::FileFacts::Kind::kFolder;
    facts.device = 2;
    facts.id = std::hash<std::string>()(facts.full_name);
    return facts;
  }
  const auto found = files_.find(facts.full_name);
  if (found == files_.end()) return facts;
  facts.kind = fs::FileFacts::Kind::kFile;
  facts.device = 1;
  facts.id = reinterpret_cast<std::uintptr_t>(found->second.get());
  facts.size = found->second->bytes.size();
  return facts;
}

std::vector<fs::FolderEntry> MemoryFileSystem::ListFolder(const std::string& path) {
  const std::string folder = Normal(path);
  if (folders_.count(folder) == 0) {
    // A file's name fails as an invalid name, and an unknown one as not found. DenyListing is
    // checked after these, so only an existing folder reports access denied.
    throw IoFailure(files_.count(folder) != 0 ? kInvalidFilename : kFileNotFound);
  }
  if (unlisted_.count(folder) != 0) throw IoFailure(kAccessDenied);
  std::vector<fs::FolderEntry> entries;
  for (const std::string& name : folders_) {
    if (name != folder && FolderOf(name) == folder) {
      entries.push_back({NamePart(name), fs::FileFacts::Kind::kFolder});
    }
  }
  for (const auto& [name, node] : files_) {
    if (FolderOf(name) == folder) entries.push_back({NamePart(name), fs::FileFacts::Kind::kFile});
  }
  // The host gives them in no set order: the run must sort them itself.
  std::reverse(entries.begin(), entries.end());
  return entries;
}

}  // namespace morvane::testing
