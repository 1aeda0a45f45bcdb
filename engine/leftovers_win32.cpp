// SPDX-License-Identifier: GPL-3.0-or-later
// Interrupts on Windows: the system calls the console handler on a thread of
// its own while the pass goes on. The handler waits for a file being
// created to be noted, removes the noted files (opened with delete sharing,
// they go as soon as the program's handles close) and ends the program at
// once with the status a Ctrl-C gives.
#include <windows.h>

#include "leftovers_host.h"
#include "leftovers_notes.h"
#include "morvane/leftovers.h"

namespace morvane::leftovers {
namespace {

SRWLOCK creating = SRWLOCK_INIT;
// How many HeldInterrupts this thread has alive: the lock is not re-entrant.
thread_local int held_depth = 0;

BOOL WINAPI OnConsoleEvent(DWORD /*event*/) {
  ::AcquireSRWLockExclusive(&creating);  // never released: the program ends here
  RemoveAll();
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void RemoveNoted(const char* path) noexcept {
  wchar_t wide[32768];  // the longest path Windows has
  if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 32768) > 0) ::DeleteFileW(wide);
}

void RemoveOnInterrupt() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

HeldInterrupts::HeldInterrupts() {
  if (held_depth++ == 0) ::AcquireSRWLockExclusive(&creating);
}

HeldInterrupts::~HeldInterrupts() {
  if (--held_depth == 0) ::ReleaseSRWLockExclusive(&creating);
}

}  // namespace morvane::leftovers
