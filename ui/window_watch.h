// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt window does for a run's watch (run_watch.h), on its one
// thread: the share of the map read in front of the window's caption, the
// window's events taken at every read so that it repaints, and all input to
// it dropped but Esc and a close, which stop the run.
#pragma once

#include <QObject>
#include <QString>

#include "morvane/run_watch.h"

class QWidget;

class WindowWatch : public QObject, public morvane::RunWatch::Host {
 public:
  // Drops the input to `window` while it lives.
  explicit WindowWatch(QWidget* window);
  ~WindowWatch() override;
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // The watch that Esc and a close stop.
  void Attach(morvane::RunWatch& watch) { watch_ = &watch; }

  void TakeInput(morvane::RunWatch& watch) override;
  void Show(const morvane::RunWatch::Progress& progress) override;
  void Clear() override;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  QWidget* window_;
  QString caption_;
  morvane::RunWatch* watch_ = nullptr;
};
