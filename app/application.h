// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: names the program, finds stand-ins for the
// window's font, and has Qt's own texts in the user's language.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace morvane {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

 private:
  QTranslator qt_texts_;
};

}  // namespace morvane
