// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks for the maps to work on: Qt's standard open-file
// dialog, behind a seam that lets tests answer in its place.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;

  // Shows the dialog at the path chosen first last time; false when the
  // user cancels.
  bool Execute(QWidget* parent);
  // The full paths chosen last, one or more; none until a path was chosen.
  const QStringList& FileNames() const { return file_names_; }
  // The first of them; empty until a path was chosen.
  QString FileName() const { return file_names_.isEmpty() ? QString() : file_names_.first(); }

 protected:
  // Asks the user, showing `last` (may be empty); nothing on cancel.
  virtual std::optional<QStringList> Ask(QWidget* parent, const QString& last);

 private:
  QStringList file_names_;
};
