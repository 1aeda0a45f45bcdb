// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo_log.h"

#include <QPlainTextEdit>

namespace {

// Text is inserted in pieces of about this many UTF-16 units.
constexpr qsizetype kBatchUnits = 1 << 16;

}  // namespace

MemoLog::~MemoLog() {
  if (!begun_) return;
  Insert();
  cursor_.endEditBlock();  // the text area lays out and repaints once, here
  memo_->document()->setUndoRedoEnabled(true);
  // The caret goes to the start of the last line, which brings the newest
  // lines into view.
  memo_->moveCursor(QTextCursor::End);
  memo_->moveCursor(QTextCursor::StartOfBlock);
}

void MemoLog::Line(std::string_view utf8) {
  if (begun_) {
    batch_ += u'\n';
  } else {
    Begin();
  }
  batch_ += QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  if (batch_.size() >= kBatchUnits) Insert();
}

void MemoLog::Begin() {
  begun_ = true;
  batch_.reserve(2 * kBatchUnits);
  // Lines take the formats at the caret, as QPlainTextEdit::appendPlainText
  // gives them.
  const QTextCursor caret = memo_->textCursor();
  memo_->document()->setUndoRedoEnabled(false);
  cursor_ = QTextCursor(memo_->document());
  cursor_.movePosition(QTextCursor::End);
  cursor_.beginEditBlock();
  if (memo_->document()->isEmpty()) {
    cursor_.setCharFormat(caret.charFormat());
  } else {
    cursor_.insertBlock(caret.blockFormat(), caret.charFormat());
  }
}

void MemoLog::Insert() {
  if (batch_.isEmpty()) return;
  cursor_.insertText(batch_);
  batch_.resize(0);  // keeps the room for the next batch
}
