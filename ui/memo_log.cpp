// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo_log.h"

#include <QPlainTextEdit>
#include <array>

#include "morvane/cp1251.h"

namespace {

// Text is inserted in pieces of about this many UTF-16 units.
constexpr qsizetype kBatchUnits = 1 << 16;

using Cp1251Table = std::array<char16_t, 256>;

// Every Windows-1251 byte stands for one UTF-16 unit, as the engine's
// converter has it, so the window shows what morvane-cli prints.
Cp1251Table MakeTable() {
  Cp1251Table table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = morvane::Cp1251ToUtf16(byte);
  return table;
}

// Appends `line`, decoded, to `text`: one pass, no UTF-8 in between.
void AppendDecoded(QString& text, std::string_view line) {
  static const Cp1251Table table = MakeTable();
  const qsizetype start = text.size();
  text.resize(start + static_cast<qsizetype>(line.size()));
  char16_t* out = reinterpret_cast<char16_t*>(text.data()) + start;
  for (const char byte : line) *out++ = table[static_cast<unsigned char>(byte)];
}

}  // namespace

MemoLog::~MemoLog() {
  if (!begun_) return;
  Insert();
  cursor_.endEditBlock();  // the text area lays out and repaints once, here
  // The caret goes to the start of the last line, which brings the newest
  // lines into view.
  memo_->moveCursor(QTextCursor::End);
  memo_->moveCursor(QTextCursor::StartOfBlock);
}

void MemoLog::Append(std::string_view line) {
  if (begun_) {
    batch_ += u'\n';
  } else {
    Begin();
  }
  AppendDecoded(batch_, line);
  if (batch_.size() >= kBatchUnits) Insert();
}

void MemoLog::Begin() {
  begun_ = true;
  batch_.reserve(2 * kBatchUnits);
  // Lines take the formats at the caret, as QPlainTextEdit::appendPlainText
  // gives them.
  const QTextCursor caret = memo_->textCursor();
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
