// SPDX-License-Identifier: GPL-3.0-or-later
// The run log shown in Memo1.
#include "memo_log.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <stdexcept>
#include <string>

#include "test_support.h"

using morvane::testing::Cp;

// The run log's own behaviour.
class MemoLogTest : public QObject {
  Q_OBJECT

 private slots:
  void DecodesWindows1251() {
    QPlainTextEdit memo;
    {
      MemoLog log(&memo);
      log.Append(Cp("улица Ленина"));
      log.Append("");
      log.Append("\x98");
    }
    QCOMPARE(memo.toPlainText(), QString::fromUtf8("улица Ленина\n\n") + QChar(0xFFFD));
  }

  // Lines gathered but not yet shown are shown when a failure passes.
  void KeepsLinesOnFailure() {
    QPlainTextEdit memo;
    for (int count : {3, 4567}) {
      memo.clear();
      try {
        MemoLog log(&memo);
        for (int i = 0; i < count; ++i) log.Append(std::to_string(i));
        throw std::runtime_error("stop");
      } catch (const std::runtime_error&) {
      }
      QCOMPARE(memo.blockCount(), count);
      QCOMPARE(memo.document()->lastBlock().text(), QString::number(count - 1));
    }
  }
};

QTEST_MAIN(MemoLogTest)
#include "memo_log_test.moc"
