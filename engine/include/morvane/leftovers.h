// SPDX-License-Identifier: GPL-3.0-or-later
// Files a run has made and must not leave behind if the program is stopped
// half-way: the temporary file and an output name the run created. The
// host's file system notes each one here as it creates it and forgets it
// once it is gone or complete, so that an interrupt (Ctrl-C, a closed
// terminal or console, a logout) can remove them before the program ends.
// An output that was there before the run is never noted.
#pragma once

namespace morvane::leftovers {

// Removes every noted file. Safe inside a signal handler and from another
// thread; a window may call it when the session ends. For the end of the
// program only: the files it removed stay noted, and their places taken.
void RemoveAll() noexcept;

// From now on an interrupt removes the noted files, then ends the program as
// the interrupt would have: by the signal (SIGINT, SIGTERM, SIGHUP; one that
// the program was started with ignored stays ignored) on POSIX, with
// STATUS_CONTROL_C_EXIT on any console event on Windows.
void RemoveOnInterrupt();

}  // namespace morvane::leftovers
