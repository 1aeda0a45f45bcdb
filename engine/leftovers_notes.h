// SPDX-License-Identifier: GPL-3.0-or-later
// How the host's file system notes the files an interrupt must remove
// (leftovers.h).
#pragma once

#include <string>

namespace morvane::leftovers {

// Notes a file to remove on an interrupt. Best effort: a few files at a time
// are kept, which is all one run has; a file beyond them goes unnoted.
void Note(const std::string& path);

// The file is gone, or complete under its final name.
void Forget(const std::string& path) noexcept;

// Holds interrupts back for as long as it lives, so that none comes between
// creating a file and noting it. One may live inside another on the same
// thread: interrupts come again when the outermost goes.
class HeldInterrupts {
 public:
  HeldInterrupts();
  ~HeldInterrupts();
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;
};

}  // namespace morvane::leftovers
