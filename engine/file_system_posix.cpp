// SPDX-License-Identifier: GPL-3.0-or-later
// POSIX file layer. Windows share modes become advisory flock() locks: readers
// take a shared lock, writers an exclusive one, and a conflict fails at once
// with the sharing-violation code.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "file.h"
#include "leftovers_notes.h"
#include "morvane/io_failure.h"
#include "unfinished_name.h"

namespace morvane::fs {
namespace {

// Host error numbers and the codes the user sees. ENOENT is left out: it
// depends on whether the folder exists (see CodeForPath).
struct ErrnoCode {
  int error;
  int code;
};
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOTDIR, kInvalidFilename},
    {ENAMETOOLONG, kFilenameTooLong},
    {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EROFS, kAccessDenied},
    {EISDIR, kAccessDenied},
    {EWOULDBLOCK, kSharingViolation},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    {EFBIG, kDiskFull},
};
// Any other error number is shifted out of the range of the codes above, so
// it reads "I/O error N" and never passes for another message.
constexpr int kOtherErrorBase = 1000;

int CodeForErrno(int error) {
  for (const auto& entry : kErrnoCodes) {
    if (entry.error == error) return entry.code;
  }
  return kOtherErrorBase + error;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing file is "not found" only when its folder is there.
[[noreturn]] void FailForPath(int error, const std::string& path) {
  if (error == ENOENT) {
    throw IoFailure(IsFolder(FolderOf(path)) ? kFileNotFound : kInvalidFilename);
  }
  throw IoFailure(CodeForErrno(error));
}

[[noreturn]] void FailWithErrno() { throw IoFailure(CodeForErrno(errno)); }

int Fd(Handle file) { return static_cast<int>(file); }

// A name beside `target`: its name, as much of it as the limits allow, cut
// between characters, then `mark`, `unique` and the end.
std::string NameBeside(const std::string& target, std::string_view mark,
                       const std::string& unique) {
  const std::string folder = FolderOf(target) + "/";
  const std::string name = FileNamePart(target);
  std::size_t kept = KeptNameLength(folder.size(), name.size(), NAME_MAX, PATH_MAX - 1);
  while (kept > 0 && kept < name.size() &&
         (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
    --kept;  // a UTF-8 continuation byte
  }
  return folder + name.substr(0, kept) + std::string(mark) + unique + std::string(kUnfinishedEnd);
}

// The template for mkostemps.
std::string UnfinishedPattern(const std::string& target) {
  return NameBeside(target, kUnfinishedMark, std::string(kUniqueLength, 'X'));
}

// Six letters and digits, different from call to call.
std::string UniquePart() {
  static std::mt19937_64 random{std::random_device{}()};
  std::string part(kUniqueLength, '0');
  for (char& c : part) c = "0123456789abcdefghijklmnopqrstuvwxyz"[random() % 36];
  return part;
}

// File systems that have no hard links (FAT, some network and FUSE ones).
bool HasNoLinks(int error) {
  return error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOSYS ||
         error == EMLINK;
}

void Lock(int fd, int operation) {
  if (::flock(fd, operation | LOCK_NB) != 0) FailWithErrno();
}

mode_t ModeOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) FailWithErrno();
  return info.st_mode;
}

void RejectFolder(int fd) {
  if (S_ISDIR(ModeOf(fd))) throw IoFailure(kAccessDenied);
}

// The output is replaced by a rename at the end, which must not swallow a
// FIFO, socket or device standing under its name.
void RejectSpecial(int fd) {
  if (!S_ISREG(ModeOf(fd))) throw IoFailure(kAccessDenied);
}

FileFacts::Kind KindOfMode(mode_t mode) {
  return S_ISREG(mode)   ? FileFacts::Kind::kFile
         : S_ISDIR(mode) ? FileFacts::Kind::kFolder
                         : FileFacts::Kind::kOther;
}

// What an entry of the open folder `folder` stands for; a link is followed,
// and one to nothing stands for nothing.
FileFacts::Kind KindOfEntry(DIR* folder, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return FileFacts::Kind::kFile;
    case DT_DIR:
      return FileFacts::Kind::kFolder;
    case DT_LNK:
    case DT_UNKNOWN:
      break;  // told by the file it leads to
    default:
      return FileFacts::Kind::kOther;
  }
  struct stat info {};
  if (::fstatat(::dirfd(folder), entry.d_name, &info, 0) != 0) return FileFacts::Kind::kMissing;
  return KindOfMode(info.st_mode);
}

// Owns a descriptor until it is handed over.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  Handle Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  Handle OpenForReading(const std::string& path) override {
    // O_NONBLOCK keeps a FIFO without a writer from hanging the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) FailForPath(errno, path);
    RejectFolder(fd.get());
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) FailWithErrno();
    Lock(fd.get(), LOCK_SH);
    return fd.Release();
  }

  Handle OpenForWriting(const std::string& path, bool& created) override {
    created = false;
    int raw = CreateNoted(
        path, [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (raw >= 0) {
      created = true;
    } else if (errno == EEXIST) {
      // Read too, to tell whether it holds what replaces it; a file that may
      // only be written is replaced all the same. O_NONBLOCK: a FIFO without
      // a reader would otherwise hang the open.
      raw = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
      if (raw < 0 && errno == EACCES) raw = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
      if (raw < 0 && errno == ENXIO) throw IoFailure(kAccessDenied);
    }
    if (raw < 0) FailForPath(errno, path);
    Descriptor fd(raw);
    try {
      RejectSpecial(fd.get());
      Lock(fd.get(), LOCK_EX);
    } catch (...) {
      if (created) RemoveQuietly(path);
      throw;
    }
    return fd.Release();
  }

  Handle CreateFileBeside(const std::string& target, Handle target_file,
                          std::string& created_path) override {
    std::string path = UnfinishedPattern(target);
    Descriptor fd(CreateNoted(path, [&] {
      return ::mkostemps(path.data(), static_cast<int>(kUnfinishedEnd.size()), O_CLOEXEC);
    }));
    if (fd.get() < 0) FailWithErrno();
    try {
      if (::fchmod(fd.get(), ModeOf(Fd(target_file)) & 07777) != 0) FailWithErrno();
      Lock(fd.get(), LOCK_EX);
    } catch (...) {
      RemoveQuietly(path);
      throw;
    }
    created_path = path;
    return fd.Release();
  }

  std::string LinkBeside(const std::string& target) override {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string path = NameBeside(target, kEarlierMark, UniquePart());
      if (CreateNoted(path, [&] { return ::link(target.c_str(), path.c_str()); }) == 0) {
        return path;
      }
      if (errno == EEXIST) continue;
      if (!HasNoLinks(errno)) FailForPath(errno, target);
      if (CopyNoted(target, path)) return path;
    }
    throw IoFailure(kOtherErrorBase + EEXIST);
  }

  void Keep(const std::string& path) noexcept override { leftovers::Forget(path); }

  std::size_t ReadSome(Handle file, char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(Fd(file), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) FailWithErrno();
    }
  }

  void WriteAll(Handle file, const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t put = ::write(Fd(file), data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        FailWithErrno();
      }
      if (put == 0) throw IoFailure(kDiskFull);
      data += put;
      size -= static_cast<std::size_t>(put);
    }
  }

  void Close(Handle file) override {
    if (::close(Fd(file)) != 0 && errno != EINTR) FailWithErrno();
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) FailForPath(errno, to);
    leftovers::Forget(from);
    leftovers::Forget(to);  // complete now
  }

  void RemoveQuietly(const std::string& path) noexcept override {
    ::unlink(path.c_str());
    leftovers::Forget(path);
  }

  FileFacts Examine(const std::string& path) noexcept override {
    FileFacts facts;
    try {
      std::error_code error;
      std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
      if (error) full = std::filesystem::absolute(path, error).lexically_normal();
      facts.full_name = full.string();
    } catch (...) {
      // No room for the name: it is told by the name as given.
    }
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return facts;
    facts.kind = KindOfMode(info.st_mode);
    facts.device = static_cast<std::uint64_t>(info.st_dev);
    facts.id = static_cast<std::uint64_t>(info.st_ino);
    facts.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return facts;
  }

  std::vector<FolderEntry> ListFolder(const std::string& path) override {
    DIR* const folder = ::opendir(path.c_str());
    if (folder == nullptr) FailForPath(errno, path);
    const struct Closer {
      DIR* folder;
      ~Closer() { ::closedir(folder); }
    } closer{folder};
    std::vector<FolderEntry> entries;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(folder);
      if (entry == nullptr) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), KindOfEntry(folder, *entry)});
    }
    if (errno != 0) FailWithErrno();
    return entries;
  }

 private:
  // A copy of `from` under the new name `to`, with its permissions; false
  // when the name is taken.
  bool CopyNoted(const std::string& from, const std::string& to) {
    Descriptor out(CreateNoted(
        to, [&] { return ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }));
    if (out.get() < 0 && errno == EEXIST) return false;
    if (out.get() < 0) FailWithErrno();
    try {
      Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
      if (in.get() < 0) FailForPath(errno, from);
      std::vector<char> buffer(std::size_t{1} << 20);
      for (std::size_t got; (got = ReadSome(in.get(), buffer.data(), buffer.size())) > 0;) {
        WriteAll(out.get(), buffer.data(), got);
      }
      if (::fchmod(out.get(), ModeOf(in.get()) & 07777) != 0) FailWithErrno();
      Close(out.Release());
    } catch (...) {
      RemoveQuietly(to);
      throw;
    }
    return true;
  }

  // Runs `create`, which makes the file at `path` and gives its descriptor,
  // and notes the file, with no interrupt in between.
  template <typename Create>
  static int CreateNoted(const std::string& path, Create create) {
    const leftovers::HeldInterrupts held;
    const int fd = create();
    const int error = errno;
    if (fd >= 0) leftovers::Note(path);
    errno = error;
    return fd;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static PosixFileSystem host;
  return host;
}

std::string FoldedName(const std::string& full_name) { return full_name; }

std::string FolderPart(const std::string& path) { return FolderOf(path); }

std::string PathIn(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace morvane::fs
