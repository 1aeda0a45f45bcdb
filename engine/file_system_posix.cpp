// SPDX-License-Identifier: GPL-3.0-or-later
// POSIX file layer. Windows share modes become advisory flock() locks: readers
// take a shared lock, writers an exclusive one, and a conflict fails at once
// with the sharing-violation code.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "file_system.h"
#include "io_failure.h"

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

int Fd(const File& file) { return static_cast<int>(file.handle()); }

void Lock(File& file, int operation) {
  if (::flock(Fd(file), operation | LOCK_NB) != 0) FailWithErrno();
}

mode_t ModeOf(const File& file) {
  struct stat info {};
  if (::fstat(Fd(file), &info) != 0) FailWithErrno();
  return info.st_mode;
}

void RejectFolder(const File& file) {
  if (S_ISDIR(ModeOf(file))) throw IoFailure(kAccessDenied);
}

// The output is replaced by a rename at the end, which must not swallow a
// FIFO, socket or device standing under its name.
void RejectSpecial(const File& file) {
  if (!S_ISREG(ModeOf(file))) throw IoFailure(kAccessDenied);
}

}  // namespace

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (is_open()) ::close(static_cast<int>(handle_));
    handle_ = other.Release();
  }
  return *this;
}

File::~File() {
  if (is_open()) ::close(static_cast<int>(handle_));
}

NativeHandle File::Release() noexcept {
  const NativeHandle handle = handle_;
  handle_ = kNoHandle;
  return handle;
}

void File::Close() {
  const int fd = static_cast<int>(Release());
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) FailWithErrno();
}

File OpenForReading(const std::string& path) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) FailForPath(errno, path);
  File file(fd);
  RejectFolder(file);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) FailWithErrno();
  Lock(file, LOCK_SH);
  return file;
}

File OpenForWriting(const std::string& path, bool& created) {
  created = false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    // O_NONBLOCK: a FIFO without a reader would otherwise hang the open.
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO) throw IoFailure(kAccessDenied);
  }
  if (fd < 0) FailForPath(errno, path);
  File file(fd);
  try {
    RejectSpecial(file);
    Lock(file, LOCK_EX);
  } catch (...) {
    file = File();
    if (created) RemoveQuietly(path);
    throw;
  }
  return file;
}

File CreateFileBeside(const std::string& target, const File& target_file,
                      std::string& created_path) {
  const std::string folder = FolderOf(target);
  std::vector<char> name(folder.begin(), folder.end());
  const std::string pattern = "/.mv-XXXXXX";
  name.insert(name.end(), pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) FailWithErrno();
  File file(fd);
  created_path.assign(name.data());
  try {
    if (::fchmod(fd, ModeOf(target_file) & 07777) != 0) FailWithErrno();
    Lock(file, LOCK_EX);
  } catch (...) {
    file = File();
    RemoveQuietly(created_path);
    throw;
  }
  return file;
}

std::size_t ReadSome(File& file, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(Fd(file), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) FailWithErrno();
  }
}

void WriteAll(File& file, const char* data, std::size_t size) {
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

void ReplaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) FailForPath(errno, to);
}

void RemoveQuietly(const std::string& path) noexcept { ::unlink(path.c_str()); }

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace morvane::fs
