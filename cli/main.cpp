// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "morvane/leftovers.h"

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

#include "morvane/file_system.h"

// A console, not just any character device: _isatty says yes to NUL too.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

morvane::CliTerminal StandardErrorTerminal() {
  morvane::CliTerminal terminal;
  terminal.out_console = IsConsole(STD_OUTPUT_HANDLE);
  terminal.err_console = IsConsole(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return terminal;
  terminal.width = static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
  terminal.report_on_terminal = terminal.out_console;
  return terminal;
}

// The wide arguments carry any file name; the engine takes UTF-8.
int wmain(int argc, wchar_t** argv) {
  // The report is the same bytes as on other hosts: "\n", not CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Ctrl-C or a closed console removes what the run has written so far.
  morvane::leftovers::RemoveOnInterrupt();
  // Into NUL, unbuffered writes would cost a system call each.
  BufferReport(IsConsole(STD_OUTPUT_HANDLE));
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(morvane::fs::Utf8FromWide(argv[i]));
  return morvane::RunCli(args, stdout, stderr, StandardErrorTerminal());
}
#else
#include <sys/ioctl.h>
#include <unistd.h>

morvane::CliTerminal StandardErrorTerminal() {
  if (isatty(STDERR_FILENO) == 0) return {};
  morvane::CliTerminal terminal;
  winsize size{};
  const bool known = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  terminal.width = known ? size.ws_col : 80;
  terminal.report_on_terminal = isatty(STDOUT_FILENO) != 0;
  return terminal;
}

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
  return morvane::RunCli(args, stdout, stderr, StandardErrorTerminal());
}
#endif
