// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-plain-copy IN OUT: copies IN to OUT through a buffer with read and
// write, as the tool must move a map's bytes, and nothing else. The floor of
// any pass that reads a map and writes another: run.sh times it beside dd.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kBufferSize = 1 << 20;  // the tool's own buffer size

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "morvane-plain-copy: %s %s: %s\n", what, path, std::strerror(errno));
  return 1;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: morvane-plain-copy IN OUT\n", stderr);
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) return Fail("cannot open", argv[1]);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return Fail("cannot create", argv[2]);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    const ssize_t got = read(in, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail("cannot read", argv[1]);
    if (got == 0) break;
    if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got))) {
      return Fail("cannot write", argv[2]);
    }
  }
  if (close(out) != 0) return Fail("cannot close", argv[2]);
  close(in);
  return 0;
}
