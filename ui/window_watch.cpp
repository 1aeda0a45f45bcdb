// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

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

WindowWatch::WindowWatch(QWidget* window, std::function<Clock::time_point()> now)
    : window_(window), now_(std::move(now)), caption_(window->windowTitle()) {
  QCoreApplication::instance()->installEventFilter(this);
}

WindowWatch::~WindowWatch() {
  QCoreApplication::instance()->removeEventFilter(this);
  window_->setWindowTitle(caption_);
}

void WindowWatch::Progress(int percent) {
  window_->setWindowTitle(QString::number(percent) + QStringLiteral("% — ") + caption_);
}

bool WindowWatch::KeepGoing() {
  QCoreApplication::processEvents();
  return !stopped_;
}

void WindowWatch::RunEnded() { window_->setWindowTitle(caption_); }

// Only what goes to the window and its controls; a box the run shows is a
// window of its own and takes its input.
bool WindowWatch::eventFilter(QObject* target, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(target);
  if (widget == nullptr || widget->window() != window_) return false;
  if (event->type() == QEvent::Close && widget == window_) {
    stopped_ = closing_ = true;
    event->ignore();
    return true;
  }
  if (!IsInput(event->type())) return false;
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    stopped_ = true;
  }
  return true;
}
