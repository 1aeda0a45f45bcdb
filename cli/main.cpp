// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "leftovers.h"

namespace {

// A large map's report runs to many megabytes: stdio's few-KiB buffer would
// cost a write per few lines. A terminal keeps its line buffering.
void BufferReport(bool terminal) {
  static char buffer[1 << 20];
  if (!terminal) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

}  // namespace

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "file_system.h"

// The wide arguments carry any file name; the engine takes UTF-8.
int wmain(int argc, wchar_t** argv) {
  // The report is the same bytes as on other hosts: "\n", not CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Ctrl-C or a closed console removes what the run has written so far.
  morvane::leftovers::RemoveOnInterrupt();
  BufferReport(_isatty(_fileno(stdout)) != 0);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(morvane::fs::Utf8FromWide(argv[i]));
  return morvane::RunCli(args, stdout, stderr);
}
#else
#include <unistd.h>

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that goes away (`| head`) must not kill the pass half-way and
  // leave its temporary file behind; the write fails and the run ends well.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Ctrl-C, a closed terminal or a kill removes what the run has written so far.
  morvane::leftovers::RemoveOnInterrupt();
  BufferReport(isatty(fileno(stdout)) != 0);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return morvane::RunCli(args, stdout, stderr);
}
#endif
