// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the components of the form description (Unit1.ui) and the
// handler of a click on Button1.
#pragma once

#include <QWidget>
#include <memory>

#include "morvane/file_system.h"
#include "open_dialog.h"
#include "ui_Unit1.h"

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  // `open_dialog` asks for the map and `files` holds it; tests pass a dialog
  // that answers by itself and files that fail at will.
  explicit TForm1(std::unique_ptr<OpenDialog> open_dialog = std::make_unique<OpenDialog>(),
                  morvane::fs::FileSystem& files = morvane::fs::HostFileSystem(),
                  QWidget* parent = nullptr);

  const std::unique_ptr<OpenDialog> OpenDialog1;

 public slots:
  // Asks for a map and runs the pass over it, reporting into Memo1. A failure
  // is shown in the error box, and the window goes on.
  void Button1Click();

 private:
  morvane::fs::FileSystem& files_;
};
