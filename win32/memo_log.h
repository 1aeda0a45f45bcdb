// SPDX-License-Identifier: GPL-3.0-or-later
// The report shown in a multi-line edit box (report_text.h): each line goes
// below the text already there.
#pragma once

#include <windows.h>

#include <string>

#include "morvane/report_text.h"

namespace morvane::win32 {

// Puts `line` below the text of `memo`; false when it had no room for it.
bool AppendLine(HWND memo, const std::wstring& line);

// A run's lines are gathered and go into the edit box as one edit, so a
// report of a hundred thousand lines costs one insertion and one repaint,
// not one each. They go in with the report's closing lines, and an edit box
// with no room for them fails the run there; when a failure ends the run
// first, the log inserts what it has as it goes, so the lines reported
// before the failure stay.
class MemoLog : public ReportText {
 public:
  explicit MemoLog(HWND memo) : memo_(memo) {}
  ~MemoLog() override;
  MemoLog(const MemoLog&) = delete;
  MemoLog& operator=(const MemoLog&) = delete;

  // The closing lines, then all of them into the edit box; throws
  // std::bad_alloc when it has no room for them.
  void End(std::uint64_t mismatches, std::string_view output_name) override;

 protected:
  void Line(std::string_view utf8) override;

 private:
  // Inserts the gathered lines; false when the edit box could not take them.
  bool Insert() noexcept;

  HWND memo_;
  std::wstring text_;
  bool begun_ = false;
};

}  // namespace morvane::win32
