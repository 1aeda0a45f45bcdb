// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_shell.h"

#include <QFile>

#include "failure_box.h"

std::string EnginePath(const QString& path) {
#ifdef Q_OS_WIN
  return path.toStdString();
#else
  return QFile::encodeName(path).toStdString();
#endif
}

// The reverse of EnginePath: on Windows the engine's bytes are UTF-8, and elsewhere they are
// decoded in the file system's own encoding, so the user reads the name as the system shows it.
QString ShownPath(std::string_view path) {
  const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
#ifdef Q_OS_WIN
  return QString::fromUtf8(bytes);
#else
  return QFile::decodeName(bytes);
#endif
}

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::unique_ptr<morvane::Findings> BoxShell::NewReport() {
  // Only a window with a report area runs maps.
  return nullptr;
}

// The failure box is modal and centred over `parent_`, so a failed save keeps the window that
// asked for it waiting until OK is pressed.
void BoxShell::ShowError(std::string_view utf8) { ShowFailureBox(parent_, FromUtf8(utf8)); }

void BoxShell::ShowInformation(std::string_view utf8) {
  ShowInformationBox(parent_, FromUtf8(utf8));
}
