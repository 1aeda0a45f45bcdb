// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_dialog.h"

#include <QFileDialog>

bool OpenDialog::Execute(QWidget* parent) {
  std::optional<QString> chosen = Ask(parent, file_name_);
  if (!chosen) return false;
  file_name_ = std::move(*chosen);
  return true;
}

std::optional<QString> OpenDialog::Ask(QWidget* parent, const QString& last) {
  QFileDialog dialog(parent);  // no title of its own, no filter
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Neither the file nor its folder need exist; the platform's own dialogs
  // insist on an existing file, so Qt's is used everywhere.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setSizeGripEnabled(true);
  if (!last.isEmpty()) dialog.selectFile(last);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}
