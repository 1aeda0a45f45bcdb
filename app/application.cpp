// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QFont>

namespace morvane {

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

}  // namespace morvane
