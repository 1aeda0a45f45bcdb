// SPDX-License-Identifier: GPL-3.0-or-later
// Interrupts on POSIX: the handler removes the noted files with unlink(),
// which is safe in a signal handler, then raises the signal again under its
// default action, so that the program ends by it and the shell sees the
// usual status (128 + the signal's number).
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "leftovers_host.h"
#include "leftovers_notes.h"
#include "morvane/leftovers.h"

namespace morvane::leftovers {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kInterrupts) sigaddset(&set, signal_number);
  return set;
}

extern "C" void OnInterrupt(int signal_number) {
  RemoveAll();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  // Blocked until the handler returns, then it ends the program.
  raise(signal_number);
}

// The mask before the outermost HeldInterrupts, and how many are alive.
thread_local sigset_t saved_mask;
thread_local int held_depth = 0;

}  // namespace

void RemoveNoted(const char* path) noexcept { ::unlink(path); }

void RemoveOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = InterruptSet();  // one interrupt at a time
  for (const int signal_number : kInterrupts) {
    struct sigaction old {};
    if (sigaction(signal_number, nullptr, &old) != 0) continue;
    if (old.sa_handler == SIG_IGN) continue;  // as under nohup
    sigaction(signal_number, &action, nullptr);
  }
}

HeldInterrupts::HeldInterrupts() {
  if (held_depth++ > 0) return;
  const sigset_t set = InterruptSet();
  pthread_sigmask(SIG_BLOCK, &set, &saved_mask);
}

HeldInterrupts::~HeldInterrupts() {
  if (--held_depth == 0) pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
}

}  // namespace morvane::leftovers
