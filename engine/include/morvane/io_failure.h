// SPDX-License-Identifier: GPL-3.0-or-later
// The one failure kind of the tool: a file operation that did not succeed.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace morvane {

// Codes that mean something to the user; the numbers are Windows error numbers.
enum IoCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidData = 13,
  kSharingViolation = 32,
  kHandleEof = 38,
  kDiskFull = 112,
  kFilenameTooLong = 206,
};

// The text shown for a code: "File not found", ..., or "I/O error N".
std::string IoFailureMessage(int code);

class IoFailure : public std::exception {
 public:
  explicit IoFailure(int code);
  // A failure the code's own text would not explain, such as a file whose
  // content is damaged.
  IoFailure(int code, std::string message);

  int code() const noexcept { return code_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // The file the failure concerns, as the caller named it (the map or its
  // output, never a temporary name); empty until the engine tells it.
  const std::string& path() const noexcept { return path_; }
  void set_path(std::string path) { path_ = std::move(path); }

  // A new file could not be made in the folder: the folder is at fault.
  bool making_in_folder() const noexcept { return making_in_folder_; }
  void set_making_in_folder() noexcept { making_in_folder_ = true; }

  // The run could be made as a scan, which writes nothing: the failure
  // concerns the folder the output would go to (path()).
  bool scan_would_work() const noexcept { return scan_would_work_; }
  void set_scan_would_work() noexcept { scan_would_work_ = true; }

  // Another program holds the file (path()) open, and went on holding it
  // while the tool waited: closing it there lets the run through.
  bool held_open() const noexcept { return held_open_; }
  void set_held_open() noexcept { held_open_ = true; }

 private:
  int code_;
  std::string message_;
  std::string path_;
  bool making_in_folder_ = false;
  bool scan_would_work_ = false;
  bool held_open_ = false;
};

// Runs `operation`; an IoFailure that leaves it without a path gets `path`.
template <typename Operation>
auto NamingFailures(const std::string& path, Operation&& operation) {
  try {
    return operation();
  } catch (IoFailure& failure) {
    if (failure.path().empty()) failure.set_path(path);
    throw;
  }
}

// The message as an error box shows it: a period is added when the last
// character sorts after ".".
std::string DisplayMessage(const IoFailure& failure);

}  // namespace morvane
