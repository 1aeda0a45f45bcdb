// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The event types treated as user input; any of them sent to the watched window or its controls is
// swallowed by eventFilter while this object lives, but paints, moves, timers and other events
// pass, so the window keeps repainting during a run.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The caption is taken once here so that Show can put the share in front of it and Clear and the
// destructor can put it back; the filter sits on the application object, so it sees the events of
// every widget.
WindowWatch::WindowWatch(QWidget* window) : window_(window), caption_(window->windowTitle()) {
  QCoreApplication::instance()->installEventFilter(this);
}

WindowWatch::~WindowWatch() {
  QCoreApplication::instance()->removeEventFilter(this);
  window_->setWindowTitle(caption_);
}

void WindowWatch::TakeInput(morvane::RunWatch& watch) {
  watch_ = &watch;
  // Pending events are dispatched here, which is when eventFilter drops input and turns Esc or a
  // close into calls on the watch just stored.
  QCoreApplication::processEvents();
}

void WindowWatch::Show(const morvane::RunWatch::Progress& progress) {
  // For example, percent 42 and caption "Map" give the caption "42% — Map".
  window_->setWindowTitle(QString::number(progress.percent) + QStringLiteral("% — ") + caption_);
}

void WindowWatch::Clear() { window_->setWindowTitle(caption_); }

// Only what goes to the window and its controls; a box the run shows is a
// window of its own and takes its input.
bool WindowWatch::eventFilter(QObject* target, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(target);
  // Events of objects that are not widgets, or of widgets in other top-level windows, pass
  // untouched.
  if (widget == nullptr || widget->window() != window_) return false;
  // A close of the window itself is refused and handed to the watch; with no watch attached the
  // close is simply refused.
  if (event->type() == QEvent::Close && widget == window_) {
    if (watch_ != nullptr) watch_->Close();
    event->ignore();
    return true;
  }
  if (!IsInput(event->type())) return false;
  // Esc is still input, so after telling the watch to stop it is swallowed like every other key.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watch_ != nullptr) {
    watch_->Stop();
  }
  return true;
}
