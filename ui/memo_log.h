// The run log shown in a text area: each line, decoded from Windows-1251, goes
// below the text already there.
#pragma once

#include <QString>

#include "run_log.h"

class QPlainTextEdit;

// Lines are gathered and added in batches, which keeps a run that reports a
// hundred thousand lines quick. Whatever is still gathered is added when the
// log goes, so a run that stops on a failure keeps every line it reported.
class MemoLog : public morvane::RunLog {
 public:
  explicit MemoLog(QPlainTextEdit* memo) : memo_(memo) {}
  ~MemoLog() override { Flush(); }
  MemoLog(const MemoLog&) = delete;
  MemoLog& operator=(const MemoLog&) = delete;

  void Append(std::string_view line) override;

 private:
  // Adds the gathered lines to the text area.
  void Flush();

  QPlainTextEdit* memo_;
  QString batch_;
  int batch_lines_ = 0;
};
