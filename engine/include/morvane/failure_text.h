// SPDX-License-Identifier: GPL-3.0-or-later
// How a failure is told to the user, the same in every front end.
#pragma once

#include <exception>
#include <string>

namespace morvane {

struct FailureText {
  // The file it concerns, as the caller named it; empty when none.
  std::string path;
  // An I/O failure's message, a period added when its last character sorts
  // after "." ("File not found."); "Out of memory."; any other exception's
  // own words, by the same rule; "Unexpected error." for anything else.
  std::string words;
  // The output cannot be made in the folder `path`; a scan, which writes
  // nothing, would run there. Each front end says how to ask for one.
  bool scan_would_work = false;
  // Another program has the file `path` open; each front end asks the user
  // to close it there.
  bool held_open = false;
};

// For the failure being handled: call it with std::current_exception() in a
// catch block.
FailureText DescribeFailure(const std::exception_ptr& failure) noexcept;
// The same, concerning `file` when the failure names no file itself.
FailureText DescribeFailure(const std::exception_ptr& failure, const std::string& file) noexcept;

}  // namespace morvane
