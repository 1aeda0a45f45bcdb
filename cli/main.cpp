#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that goes away (`| head`) must not kill the pass half-way and
  // leave its temporary file behind; the write fails and the run ends well.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return morvane::RunCli(args, stdout, stderr);
}
