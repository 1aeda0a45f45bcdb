// SPDX-License-Identifier: GPL-3.0-or-later
// The one failure kind of the tool: a file operation that did not succeed.
#pragma once

#include <exception>
#include <string>

namespace morvane {

// Codes that mean something to the user; the numbers are Windows error numbers.
enum IoCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kSharingViolation = 32,
  kDiskFull = 112,
  kFilenameTooLong = 206,
};

// The text shown for a code: "File not found", ..., or "I/O error N".
std::string IoFailureMessage(int code);

class IoFailure : public std::exception {
 public:
  explicit IoFailure(int code);

  int code() const noexcept { return code_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string message_;
};

// The message as an error box shows it: a period is added when the last
// character sorts after ".".
std::string DisplayMessage(const IoFailure& failure);

}  // namespace morvane
