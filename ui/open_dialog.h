// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks for the map to work on: Qt's standard open-file dialog,
// behind a seam that lets tests answer in its place.
#pragma once

#include <QString>
#include <optional>

class QWidget;

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;

  // Shows the dialog at the path chosen last; false when the user cancels.
  bool Execute(QWidget* parent);
  // The full path chosen last; empty until a path was chosen.
  const QString& FileName() const { return file_name_; }

 protected:
  // Asks the user, showing `last` (may be empty); nothing on cancel.
  virtual std::optional<QString> Ask(QWidget* parent, const QString& last);

 private:
  QString file_name_;
};
