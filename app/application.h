// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: names the program and shows the I/O failures that
// escape event handlers.
#pragma once

#include <QApplication>

namespace morvane {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  // Delivers an event; an I/O failure leaving its handler is shown in the
  // error box, and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace morvane
