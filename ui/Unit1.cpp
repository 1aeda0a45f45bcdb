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
#include "morvane/transfer_street_names.h"
#include "morvane/window_run.h"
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

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The whole text of `memo` as it shows it: toPlainText would turn no-break
// spaces, which labels may hold, into plain ones.
std::string MemoText(const QPlainTextEdit* memo) {
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text.toStdString();
}

// What a run and the menu's items need of the form.
class FormShell : public morvane::WindowShell {
 public:
  explicit FormShell(TForm1* form) : form_(form) {}

  void AppendLine(std::string_view utf8) override { form_->Memo1->appendPlainText(FromUtf8(utf8)); }
  std::unique_ptr<morvane::Findings> NewReport() override {
    return std::make_unique<MemoLog>(form_->Memo1);
  }
  void ShowError(std::string_view utf8) override { ShowFailureBox(form_, FromUtf8(utf8)); }
  void ShowInformation(std::string_view utf8) override {
    ShowInformationBox(form_, FromUtf8(utf8));
  }
  std::string Shown(const std::string& path) override {
#ifdef Q_OS_WIN
    return path;
#else
    return QFile::decodeName(QByteArray::fromStdString(path)).toStdString();
#endif
  }

 private:
  TForm1* form_;
};

}  // namespace

TForm1::TForm1(std::unique_ptr<OpenDialog> open_dialog, morvane::fs::FileSystem& files,
               morvane::RunWatch::ClockFunction clock, QWidget* parent)
    : QWidget(parent),
      OpenDialog1(std::move(open_dialog)),
      files_(files),
      clock_(std::move(clock)) {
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
  bool closing = false;
  std::optional<morvane::RunOutcome> outcome;
  RunShowingFailures(this, [&] {
    // A dropped name may be a folder, or a link to nothing; the dialog's
    // may be a file still to come, which the pass tells about.
    QStringList maps;
    FormShell shell(this);
    for (const QString& path : paths) {
      const QFileInfo info(path);
      if (dropped && (info.exists() || info.isSymLink()) && !info.isFile()) {
        shell.ShowError(morvane::NotAFileText(path.toStdString()));
      } else {
        maps << path;
      }
    }
    if (!maps.isEmpty()) outcome = RunWatched(maps, closing);
  });
  running_ = false;
  if (outcome && outcome->ended > 0) {
    outcome->mismatches.Shrink();
    last_run_ = std::move(outcome);
  } else if (outcome) {
    last_run_.reset();
  }
  if (closing) {
    close();
  } else if (outcome && outcome->stopped) {
    ShowInformationBox(this, FromUtf8(morvane::kStoppedText));
  }
}

morvane::RunOutcome TForm1::RunWatched(const QStringList& paths, bool& closing) {
  morvane::RunRequest request;
  for (const QString& path : paths) request.maps.push_back(EnginePath(path));
  request.mode = CheckBox1->isChecked() ? morvane::Mode::kScanOnly : morvane::Mode::kTransfer;
  request.type_list = morvane::Utf8ToCp1251(Edit1->text().toStdString());
  request.keep_mismatches = true;
  request.shown = morvane::ShownKinds(hide_same_);
  BusyCursor busy;
  WindowWatch host(this);
  morvane::RunWatch watch(host, clock_);
  host.Attach(watch);
  FormShell shell(this);
  morvane::WindowListener listener(shell);
  morvane::RunOutcome outcome = morvane::RunMaps(files_, request, listener, &watch);
  morvane::AppendRunCounts(outcome, request.mode, shell);
  closing = watch.closing();
  return outcome;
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
  gpx->setEnabled(last_run_.has_value());
  menu->addSeparator();
  QAction* hide_same = menu->addAction(QString::fromUtf8("Скрывать одинаковые при чтении"));
  hide_same->setCheckable(true);
  hide_same->setChecked(hide_same_);
  connect(hide_same, &QAction::toggled, this, [this](bool on) { hide_same_ = on; });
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
  FormShell shell(this);
  morvane::SaveReportFromWindow(files_, EnginePath(*path), MemoText(Memo1), shell);
}

void TForm1::SaveMismatchesClick() {
  if (!last_run_) return;
  const std::optional<QString> path =
      SaveDialog1->Ask(this, QString::fromUtf8("Файлы GPX (*.gpx)"), QStringLiteral("gpx"));
  if (!path) return;
  FormShell shell(this);
  morvane::SaveGpxFromWindow(files_, EnginePath(*path), *last_run_, shell);
}
