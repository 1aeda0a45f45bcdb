// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: names the program and finds stand-ins for the
// window's font.
#pragma once

#include <QApplication>

namespace morvane {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
};

}  // namespace morvane
