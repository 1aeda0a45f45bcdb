// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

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
  // Qt's own texts (the dialogs, the boxes' buttons) in the user's language,
  // where Qt's translations are installed (Debian: qt6-translations-l10n).
  if (qt_texts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qt_texts_);
  }
}

}  // namespace morvane
