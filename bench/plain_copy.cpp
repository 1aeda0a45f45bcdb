// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-plain-copy [--replace] IN OUT: copies IN to OUT through a buffer
// with read and write, as the tool must move a map's bytes, and nothing else.
// The floor of any pass that reads a map and writes another: run.sh times it
// beside dd. With --replace it writes a new file beside OUT and renames it
// over OUT at the end, as the tool must, so that an earlier OUT stays whole
// until the new one is: over an existing OUT, the floor of the tool's re-run.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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
  const bool replace = argc == 4 && std::strcmp(argv[1], "--replace") == 0;
  if (argc != 3 && !replace) {
    std::fputs("usage: morvane-plain-copy [--replace] IN OUT\n", stderr);
    return 2;
  }
  const char* const in_path = argv[argc - 2];
  const std::string out_path = argv[argc - 1];
  std::string name =
      replace ? out_path + ".plain-copy-XXXXXX" : out_path;  // mkstemp fills in the X's
  const int in = open(in_path, O_RDONLY);
  if (in < 0) return Fail("cannot open", in_path);
  const int out =
      replace ? mkstemp(name.data()) : open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return Fail("cannot create", name.c_str());
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    const ssize_t got = read(in, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail("cannot read", in_path);
    if (got == 0) break;
    if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got))) {
      return Fail("cannot write", name.c_str());
    }
  }
  if (close(out) != 0) return Fail("cannot close", name.c_str());
  close(in);
  if (replace && rename(name.c_str(), out_path.c_str()) != 0) {
    return Fail("cannot rename over", out_path.c_str());
  }
  return 0;
}
