// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the components of the form description (Unit1.ui), the
// handler of a click on Button1, maps dropped onto the window, and Memo1's
// context menu. A run shows how far it has read and stops at Esc.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <memory>
#include <optional>

#include "morvane/file_system.h"
#include "morvane/run_maps.h"
#include "morvane/run_watch.h"
#include "open_dialog.h"
#include "save_dialog.h"
#include "wrapping_button.h"

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `open_dialog` asks for the map, `files` holds it, and `clock` is the time
  // a run's progress goes by; tests pass a dialog that answers by itself,
  // files that fail at will and a clock of their own.
  explicit TForm1(std::unique_ptr<OpenDialog> open_dialog = std::make_unique<OpenDialog>(),
                  morvane::fs::FileSystem& files = morvane::fs::HostFileSystem(),
                  morvane::RunWatch::ClockFunction clock = {}, QWidget* parent = nullptr);

  // The open dialog, then the components setupUi makes from Unit1.ui, which
  // the window owns.
  const std::unique_ptr<OpenDialog> OpenDialog1;
  QPlainTextEdit* Memo1 = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  WrappingButton* Button1 = nullptr;
  QFrame* Panel2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  // Asks where the menu's items save; tests put one that answers by itself.
  std::unique_ptr<SaveDialog> SaveDialog1 = std::make_unique<SaveDialog>();

  // Memo1's context menu: Qt's edit items, in Russian where Qt's Russian
  // translation is installed, then the items that save; the caller owns it.
  std::unique_ptr<QMenu> CreateMemo1Menu();

  // Maps dropped onto the window: the pass over each in turn, as if each had
  // been chosen in the dialog; with several, each report after a line naming
  // its map, and an output of another map dropped, or a map dropped twice,
  // skipped. A failure, or a name that is not a file, shows its box and the
  // next map runs; Esc stops the rest.
  void RunDropped(const QStringList& paths);

 public slots:
  // Asks for a map and runs the pass over it, reporting into Memo1. A failure
  // is shown in the error box, and the window goes on.
  void Button1Click();
  // The menu's items: Memo1's text as it stands, and the mismatches of the
  // last run or drop (of its maps that reached their end), each to the file
  // the user picks.
  void SaveReportClick();
  void SaveMismatchesClick();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void RunMaps(const QStringList& paths, bool dropped);
  morvane::RunOutcome RunWatched(const QStringList& paths, bool& closing);
  void Memo1ContextMenu(const QPoint& position);

  morvane::fs::FileSystem& files_;
  const morvane::RunWatch::ClockFunction clock_;
  bool running_ = false;
  // The last run's, when one of its maps reached its end.
  std::optional<morvane::RunOutcome> last_run_;
  // The menu's check item: runs hide the mismatches that read the same. For
  // the window's life only.
  bool hide_same_ = false;
  // Qt's own Russian texts, installed only while the menu's edit items are
  // made; empty where the translation is not installed.
  QTranslator qt_russian_;
};
