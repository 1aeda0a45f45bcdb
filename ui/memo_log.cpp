#include "memo_log.h"

#include <QPlainTextEdit>

#include "cp1251.h"

namespace {
constexpr int kBatchLines = 2000;
}

void MemoLog::Append(std::string_view line) {
  if (batch_lines_ > 0) batch_ += u'\n';
  batch_ += QString::fromStdString(morvane::Cp1251ToUtf8(line));
  if (++batch_lines_ == kBatchLines) Flush();
}

void MemoLog::Flush() {
  if (batch_lines_ == 0) return;
  memo_->appendPlainText(batch_);
  batch_.clear();
  batch_lines_ = 0;
  // The caret goes to the start of the last line, which brings the newest
  // lines into view.
  memo_->moveCursor(QTextCursor::End);
  memo_->moveCursor(QTextCursor::StartOfBlock);
}
