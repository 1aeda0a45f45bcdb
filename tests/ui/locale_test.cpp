// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the user's language: run with a Russian locale, the
// boxes' buttons and the dialogs read as Qt's Russian translation has them.
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "application.h"

class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void QtTextsInTheUsersLanguage() {
    QTranslator russian;
    // The set-up installs it (qt6-translations-l10n): its absence is a fault.
    QVERIFY2(russian.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
             "Qt's Russian translation is not installed");
    QCOMPARE(QLocale().language(), QLocale::Russian);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Morvane"), QStringLiteral("x"),
                    QMessageBox::Ok);
    const QString ok = russian.translate("QPlatformTheme", "OK");
    QVERIFY(!ok.isEmpty());
    QCOMPARE(box.button(QMessageBox::Ok)->text(), ok);
    QCOMPARE(QFileDialog::tr("&Open"), russian.translate("QFileDialog", "&Open"));
  }
};

int main(int argc, char* argv[]) {
  morvane::Application application(argc, argv);
  LocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "locale_test.moc"
