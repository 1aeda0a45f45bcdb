// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QShortcut>
#include <QTextDocument>

#include "busy_cursor.h"
#include "failure_box.h"
#include "memo_log.h"
#include "morvane/cp1251.h"
#include "morvane/text_file.h"
#include "morvane/transfer_street_names.h"
#include "ui_Unit1.h"
#include "window_placement.h"

namespace {

// A path as the engine takes it: the file system's own bytes, or UTF-8 on
// Windows, where the engine asks for the wide name itself.
std::string EnginePath(const QString& path) {
#ifdef Q_OS_WIN
  return path.toStdString();
#else
  return QFile::encodeName(path).toStdString();
#endif
}

// The whole text of `memo` as it shows it: toPlainText would turn no-break
// spaces, which labels may hold, into plain ones.
std::string MemoText(const QPlainTextEdit* memo) {
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text.toStdString();
}

}  // namespace

TForm1::TForm1(std::unique_ptr<OpenDialog> open_dialog, morvane::fs::FileSystem& files,
               QWidget* parent)
    : QWidget(parent), OpenDialog1(std::move(open_dialog)), files_(files) {
  Ui::TForm1 form;
  form.setupUi(this);
  Memo1 = form.Memo1;
  Panel1 = form.Panel1;
  Label1 = form.Label1;
  Edit1 = form.Edit1;
  Button1 = form.Button1;
  Panel2 = form.Panel2;
  CheckBox1 = form.CheckBox1;
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this, &TForm1::Memo1ContextMenu);
  // Qt on X11 opens the menu for the menu key alone; Shift+F10 is the other
  // key for it on Windows and in GTK programs.
  new QShortcut(
      QKeySequence(Qt::SHIFT | Qt::Key_F10), Memo1,
      [this] { Memo1ContextMenu(Memo1->cursorRect().center()); }, Qt::WidgetShortcut);
  (void)qt_russian_.load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  Memo1->setFocus();  // the first in the Tab order has the focus when the window opens
  // The size with the frame is the form's own, shared with the Win32 window.
  PlaceInDesktopCentre(this, property("outerSize").toSize());
}

void TForm1::Button1Click() {
  if (!OpenDialog1->Execute(this)) return;
  const std::string input_path = EnginePath(OpenDialog1->FileName());
  const morvane::Mode mode =
      CheckBox1->isChecked() ? morvane::Mode::kScanOnly : morvane::Mode::kTransfer;
  const std::string type_list = morvane::Utf8ToCp1251(Edit1->text().toStdString());
  RunShowingFailures(this, [&] {
    BusyCursor busy;
    MemoLog log(Memo1);
    morvane::MismatchList mismatches;
    mismatches.StartMap(morvane::fs::FileNamePart(input_path));
    morvane::KeepingMismatches keeping(log, mismatches);
    morvane::TransferStreetNames(files_, input_path, mode, type_list, keeping);
    mismatches.Shrink();
    mismatches_ = std::move(mismatches);  // only a run that reached its end gets here
  });
}

std::unique_ptr<QMenu> TForm1::CreateMemo1Menu() {
  // Installed for the whole program, the translation would also change the
  // dialogs' and boxes' texts.
  const bool russian = !qt_russian_.isEmpty() && QCoreApplication::installTranslator(&qt_russian_);
  std::unique_ptr<QMenu> menu(Memo1->createStandardContextMenu());
  if (russian) QCoreApplication::removeTranslator(&qt_russian_);
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("Сохранить отчёт как…"), this, &TForm1::SaveReportClick);
  QAction* gpx = menu->addAction(QString::fromUtf8("Сохранить несовпадения в GPX…"), this,
                                 &TForm1::SaveMismatchesClick);
  gpx->setEnabled(mismatches_.has_value());
  return menu;
}

void TForm1::Memo1ContextMenu(const QPoint& position) {
  const std::unique_ptr<QMenu> menu = CreateMemo1Menu();
  menu->exec(Memo1->viewport()->mapToGlobal(position));
}

void TForm1::SaveReportClick() {
  const std::optional<QString> path =
      SaveDialog1->Ask(this, QString::fromUtf8("Текст (*.txt)"), QStringLiteral("txt"));
  if (!path) return;
  RunShowingFailures(this, [&] { morvane::SaveText(files_, EnginePath(*path), MemoText(Memo1)); });
}

void TForm1::SaveMismatchesClick() {
  if (!mismatches_) return;
  const std::optional<QString> path =
      SaveDialog1->Ask(this, QString::fromUtf8("Файлы GPX (*.gpx)"), QStringLiteral("gpx"));
  if (!path) return;
  RunShowingFailures(this, [&] {
    morvane::GpxFile gpx;
    gpx.Open(files_, EnginePath(*path));
    gpx.WriteAndClose(*mismatches_);
  });
}
