// SPDX-License-Identifier: GPL-3.0-or-later
// A run watched from the window (run_watch.h), on its one thread: the share
// of the map read in front of the window's caption, the window's events
// taken at every read so that it repaints, and all input to it dropped but
// Esc and a close, which stop the run.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "morvane/run_watch.h"

class QWidget;

class WindowWatch : public QObject, public morvane::RunWatch {
 public:
  // Watches the runs made while it lives, by the time `now` gives.
  WindowWatch(QWidget* window, std::function<Clock::time_point()> now);
  ~WindowWatch() override;
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  Clock::time_point Now() const override { return now_(); }
  void Progress(int percent) override;
  bool KeepGoing() override;

  // The user asked to stop: with Esc, or by closing the window.
  bool stopped() const { return stopped_; }
  bool closing() const { return closing_; }
  // The caption of the run shown again, for the next map.
  void RunEnded();

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<Clock::time_point()> now_;
  QString caption_;
  bool stopped_ = false;
  bool closing_ = false;
};
