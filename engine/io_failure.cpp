// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/io_failure.h"

#include <new>

#include "morvane/failure_text.h"

namespace morvane {

std::string IoFailureMessage(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    default:
      return "I/O error " + std::to_string(code);
  }
}

IoFailure::IoFailure(int code) : code_(code), message_(IoFailureMessage(code)) {}

IoFailure::IoFailure(int code, std::string message) : code_(code), message_(std::move(message)) {}

namespace {

// The period rule of the error box: after a last character that sorts after ".".
std::string WithPeriod(std::string text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

FailureText Describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const IoFailure& io) {
    return {io.path(), DisplayMessage(io), io.scan_would_work(), io.held_open()};
  } catch (const std::bad_alloc&) {
    // A line longer than memory allows: lines have no length limit.
  } catch (const std::exception& other) {
    return {{}, WithPeriod(other.what()), false};
  } catch (...) {
    return {{}, "Unexpected error.", false};
  }
  return {{}, "Out of memory.", false};
}

}  // namespace

std::string DisplayMessage(const IoFailure& failure) { return WithPeriod(failure.message()); }

FailureText DescribeFailure(const std::exception_ptr& failure) noexcept {
  try {
    return Describe(failure);
  } catch (...) {
    // Too little memory even for the words; these fit in the string itself.
    return {{}, "Out of memory.", false};
  }
}

FailureText DescribeFailure(const std::exception_ptr& failure, const std::string& file) noexcept {
  FailureText text = DescribeFailure(failure);
  if (text.path.empty()) {
    try {
      text.path = file;
    } catch (...) {
      // Without the name the words still say what failed.
    }
  }
  return text;
}

}  // namespace morvane
