// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_dialog.h"

#include <QFileDialog>

bool OpenDialog::Execute(QWidget* parent) {
  std::optional<QStringList> chosen = Ask(parent, FileName());
  if (!chosen || chosen->isEmpty()) return false;
  file_names_ = std::move(*chosen);
  return true;
}

std::optional<QStringList> OpenDialog::Ask(QWidget* parent, const QString& last) {
  QFileDialog dialog(parent);  // no title of its own, no filter
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Several maps at once; the platform's own dialogs differ from one
  // desktop to the next, so Qt's is used everywhere.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setSizeGripEnabled(true);
  if (!last.isEmpty()) dialog.selectFile(last);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files;
}
