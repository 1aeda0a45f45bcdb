// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "busy_cursor.h"
#include "cp1251.h"
#include "memo_log.h"
#include "transfer_street_names.h"
#include "window_placement.h"

TForm1::TForm1(std::unique_ptr<OpenDialog> open_dialog, QWidget* parent)
    : QWidget(parent), OpenDialog1(std::move(open_dialog)) {
  setupUi(this);
  Memo1->setFocus();  // the first in the Tab order has the focus when the window opens
  PlaceInDesktopCentre(this, QSize(650, 656));
}

void TForm1::Button1Click() {
  if (!OpenDialog1->Execute(this)) return;
  const std::string input_path = OpenDialog1->FileName().toStdString();
  const morvane::Mode mode =
      CheckBox1->isChecked() ? morvane::Mode::kScanOnly : morvane::Mode::kTransfer;
  const std::string type_list = morvane::Utf8ToCp1251(Edit1->text().toStdString());
  BusyCursor busy;
  MemoLog log(Memo1);
  morvane::TransferStreetNames(input_path, mode, type_list, log);
}
