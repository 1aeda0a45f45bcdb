// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine's window code needs of a Qt window besides its report:
// its boxes, and paths as the engine takes them and as the user reads them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "morvane/window_run.h"

class QWidget;

// A path as the engine takes it: the file system's own bytes, or UTF-8 on
// Windows, where the engine asks for the wide name itself.
std::string EnginePath(const QString& path);
// A path the engine took, as the user reads it.
QString ShownPath(std::string_view path);

QString FromUtf8(std::string_view utf8);

// Boxes over `parent`; a window with a report adds it.
class BoxShell : public morvane::WindowShell {
 public:
  explicit BoxShell(QWidget* parent) : parent_(parent) {}

  void AppendLine(std::string_view) override {}
  std::unique_ptr<morvane::Findings> NewReport() override;
  void ShowError(std::string_view utf8) override;
  void ShowInformation(std::string_view utf8) override;
  std::string Shown(const std::string& path) override { return ShownPath(path).toStdString(); }

 private:
  QWidget* parent_;
};
