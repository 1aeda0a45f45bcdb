// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/io_failure.h"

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

std::string DisplayMessage(const IoFailure& failure) {
  std::string text = failure.message();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace morvane
