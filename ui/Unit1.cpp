// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMimeData>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "busy_cursor.h"
#include "failure_box.h"
#include "memo_log.h"
#include "morvane/cp1251.h"
#include "morvane/text_file.h"
#include "morvane/transfer_street_names.h"
#include "ui_Unit1.h"
#include "window_placement.h"
#include "window_watch.h"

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
  // Maps dropped anywhere on the window come to it, not as text to the boxes.
  setAcceptDrops(true);
  Memo1->setAcceptDrops(false);
  Edit1->setAcceptDrops(false);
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
  if (running_ || !OpenDialog1->Execute(this)) return;
  RunMaps({OpenDialog1->FileName()}, false);
}

void TForm1::RunDropped(const QStringList& paths) { RunMaps(paths, true); }

void TForm1::RunMaps(const QStringList& paths, bool dropped) {
  if (running_) return;
  running_ = true;
  bool stopped = false, closing = false;
  {
    BusyCursor busy;
    WindowWatch watch(this, Now);
    for (qsizetype i = 0; i < paths.size() && !watch.stopped(); ++i) {
      if (paths.size() > 1) {
        if (i > 0) Memo1->appendPlainText(QString());
        Memo1->appendPlainText(QStringLiteral("==> ") + paths[i] + QStringLiteral(" <=="));
      }
      // A dropped name may be a folder, or a link to nothing; the dialog's
      // may be a file still to come, which the pass tells about.
      const QFileInfo info(paths[i]);
      if (dropped && (info.exists() || info.isSymLink()) && !info.isFile()) {
        ShowFailureBox(this, QString::fromUtf8("Это не файл: ") + paths[i]);
        continue;
      }
      stopped = RunMap(paths[i], watch) == RunEnd::kStopped;
      watch.RunEnded();
    }
    closing = watch.closing();
  }
  running_ = false;
  if (closing) {
    close();
  } else if (stopped) {
    ShowInformationBox(this, QString::fromUtf8("Проход остановлен. Ничего не записано."));
  }
}

TForm1::RunEnd TForm1::RunMap(const QString& path, morvane::RunWatch& watch) {
  const std::string input_path = EnginePath(path);
  const morvane::Mode mode =
      CheckBox1->isChecked() ? morvane::Mode::kScanOnly : morvane::Mode::kTransfer;
  const std::string type_list = morvane::Utf8ToCp1251(Edit1->text().toStdString());
  RunEnd end = RunEnd::kFailed;
  RunShowingFailures(this, [&] {
    try {
      MemoLog log(Memo1);
      morvane::MismatchList mismatches;
      mismatches.StartMap(morvane::fs::FileNamePart(input_path));
      morvane::KeepingMismatches keeping(log, mismatches);
      const auto size = static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(path).size(), 0));
      morvane::WatchedFiles watched(files_, watch, size);
      morvane::TransferStreetNames(watched, input_path, mode, type_list, keeping);
      mismatches.Shrink();
      mismatches_ = std::move(mismatches);  // only a run that reached its end gets here
      end = RunEnd::kEnded;
    } catch (const morvane::RunStopped&) {
      end = RunEnd::kStopped;  // unwound as an interrupted run: nothing written
    }
  });
  return end;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!running_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
  }
  event->acceptProposedAction();
  // The run comes after the drop has ended, so that the program the maps
  // came from is not kept waiting for it.
  QTimer::singleShot(0, this, [this, paths] { RunDropped(paths); });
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
  std::size_t without_points = 0;
  RunShowingFailures(this, [&] {
    morvane::GpxFile gpx;
    gpx.Open(files_, EnginePath(*path));
    without_points = gpx.WriteAndClose(*mismatches_);
  });
  // The file holds fewer points than the report has lines: say why.
  if (without_points > 0) {
    ShowInformationBox(this,
                       QString::fromUtf8("Несовпадений без координат, не записанных в GPX: ") +
                           QString::number(without_points));
  }
}
