// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QFont>
#include <QMessageBox>

#include "io_failure.h"

namespace morvane {
namespace {

// The error box: modal, with the error icon and an OK button.
void ShowFailure(const IoFailure& failure) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                  QString::fromStdString(DisplayMessage(failure)), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Names the program on the taskbar and in the error box's caption.
  setApplicationDisplayName(QStringLiteral("Morvane"));
  setDesktopFileName(QStringLiteral("morvane"));
  // The window asks for "MS Sans Serif", rarely there off Windows: these
  // stand in, in this order, each with Cyrillic letters and narrow enough
  // for the captions to fit.
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
       QStringLiteral("Arimo"), QStringLiteral("Arial")});
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const IoFailure& failure) {
    ShowFailure(failure);
    return true;  // the failure is dealt with
  }
}

}  // namespace morvane
