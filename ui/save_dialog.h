// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks where to save a file: Qt's standard save-file dialog,
// behind a seam that lets tests answer in its place.
#pragma once

#include <QString>
#include <optional>

class QWidget;

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;

  // Asks for the file to save to, in the folder saved to last, showing the
  // files that `filter` ("Текст (*.txt)") names; a name typed without a
  // suffix gets `suffix`. Nothing on cancel.
  virtual std::optional<QString> Ask(QWidget* parent, const QString& filter, const QString& suffix);

 private:
  QString folder_;  // empty: the working folder
};
