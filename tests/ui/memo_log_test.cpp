// SPDX-License-Identifier: GPL-3.0-or-later
// The report shown in Memo1.
#include "memo_log.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <stdexcept>
#include <string>

#include "test_support.h"

using morvane::testing::Cp;

const QString kCoordinates = QString::fromUtf8(" Координати: ");

// The report's own behaviour.
class MemoLogTest : public QObject {
  Q_OBJECT

 private slots:
  // A map that declares no code page: Windows-1251 here.
  void DecodesTheMapsText() {
    QPlainTextEdit memo;
    {
      MemoLog log(&memo);
      log.Found({Cp("улица Ленина"), "", "(1,2)", "(1,2)"});
      log.Found({"\x98", "", "", ""});
    }
    QCOMPARE(memo.toPlainText(), QString::fromUtf8("улица Ленина") + kCoordinates + "(1,2)\n" +
                                     QChar(0xFFFD) + kCoordinates);
  }

  // Lines gathered but not yet shown are shown when a failure passes.
  void KeepsLinesOnFailure() {
    QPlainTextEdit memo;
    for (int count : {3, 4567}) {
      memo.clear();
      try {
        MemoLog log(&memo);
        for (int i = 0; i < count; ++i) log.Found({std::to_string(i), "", "", ""});
        throw std::runtime_error("stop");
      } catch (const std::runtime_error&) {
      }
      QCOMPARE(memo.blockCount(), count);
      QCOMPARE(memo.document()->lastBlock().text(), QString::number(count - 1) + kCoordinates);
    }
  }
};

QTEST_MAIN(MemoLogTest)
#include "memo_log_test.moc"
