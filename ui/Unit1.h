// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the components of the form description (Unit1.ui) and the
// handler of a click on Button1.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

#include "morvane/file_system.h"
#include "open_dialog.h"
#include "wrapping_button.h"

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `open_dialog` asks for the map and `files` holds it; tests pass a dialog
  // that answers by itself and files that fail at will.
  explicit TForm1(std::unique_ptr<OpenDialog> open_dialog = std::make_unique<OpenDialog>(),
                  morvane::fs::FileSystem& files = morvane::fs::HostFileSystem(),
                  QWidget* parent = nullptr);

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

 public slots:
  // Asks for a map and runs the pass over it, reporting into Memo1. A failure
  // is shown in the error box, and the window goes on.
  void Button1Click();

 private:
  morvane::fs::FileSystem& files_;
};
