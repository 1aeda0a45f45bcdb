// SPDX-License-Identifier: GPL-3.0-or-later
// Files a run has made and must not leave behind if the program is stopped
// half-way: the temporary file and an output name the run created. The
// host's file system notes each one here as it creates it and forgets it
// once it is gone or complete, so that an interrupt (Ctrl-C, a closed
// terminal or console, a logout) can remove them before the program ends.
// An output that was there before the run is never noted.
#pragma once

#include <string>

namespace morvane::leftovers {

// Notes a file to remove on an interrupt. Best effort: a few files at a time
// are kept, which is all one run has; a file beyond them goes unnoted.
void Note(const std::string& path);

// The file is gone, or complete under its final name.
void Forget(const std::string& path) noexcept;

// Removes every noted file. Safe inside a signal handler and from another
// thread; a window may call it when the session ends. For the end of the
// program only: the files it removed stay noted, and their places taken.
void RemoveAll() noexcept;

// From now on an interrupt removes the noted files, then ends the program as
// the interrupt would have: by the signal (SIGINT, SIGTERM, SIGHUP; one that
// the program was started with ignored stays ignored) on POSIX, with
// STATUS_CONTROL_C_EXIT on any console event on Windows.
void RemoveOnInterrupt();

// Holds interrupts back for as long as it lives, so that none comes between
// creating a file and noting it.
class HeldInterrupts {
 public:
  HeldInterrupts();
  ~HeldInterrupts();
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;
};

}  // namespace morvane::leftovers
