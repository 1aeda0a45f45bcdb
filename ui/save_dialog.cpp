// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

std::optional<QString> SaveDialog::Ask(QWidget* parent, const QString& filter,
                                       const QString& suffix) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before it replaces a file
  // The same dialog as the one that opens the map.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  if (!folder_.isEmpty()) dialog.setDirectory(folder_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  folder_ = QFileInfo(files.first()).absolutePath();
  return files.first();
}
