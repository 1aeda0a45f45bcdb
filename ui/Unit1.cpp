// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QFile>

#include "busy_cursor.h"
#include "failure_box.h"
#include "memo_log.h"
#include "morvane/cp1251.h"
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
    morvane::TransferStreetNames(files_, input_path, mode, type_list, log);
  });
}
