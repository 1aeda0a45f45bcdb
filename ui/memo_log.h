// SPDX-License-Identifier: GPL-3.0-or-later
// The report shown in a text area (report_text.h): each line goes below the
// text already there.
#pragma once

#include <QString>
#include <QTextCursor>

#include "morvane/report_text.h"

class QPlainTextEdit;

// A run's lines go into the text area as one edit: gathered in batches,
// inserted without laying out or scrolling in between, and shown when the
// log goes, so a report of a hundred thousand long lines stays quick. The
// log goes at the end of the run or when a failure passes, so a run that
// stops on a failure keeps every line it reported.
class MemoLog : public morvane::ReportText {
 public:
  explicit MemoLog(QPlainTextEdit* memo) : memo_(memo) {}
  ~MemoLog() override;
  MemoLog(const MemoLog&) = delete;
  MemoLog& operator=(const MemoLog&) = delete;

 protected:
  void Line(std::string_view utf8) override;

 private:
  // Opens the edit at the end of the text, with a new line when the text
  // area is not empty.
  void Begin();
  // Inserts the gathered text.
  void Insert();

  QPlainTextEdit* memo_;
  QTextCursor cursor_;
  QString batch_;
  bool begun_ = false;
};
