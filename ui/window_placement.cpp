// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Centres the window when it shows; sizes and centres it again as soon as
// the window system reports its frame (on X11 that is once the window
// manager has framed it, after it shows), then goes.
class DesktopCentrePlacement : public QObject {
 public:
  DesktopCentrePlacement(QWidget* window, QSize outer)
      : QObject(window), window_(window), outer_(outer) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (!shown_) {
          shown_ = true;
          Centre();
          SizeOnceFrameKnown();
        }
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
      case QEvent::WindowActivate:
        if (shown_) SizeOnceFrameKnown();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void SizeOnceFrameKnown() {
    const QMargins frame = window_->windowHandle()->frameMargins();
    if (frame.isNull() || done_) return;
    done_ = true;
    window_->setGeometry(OuterRect().marginsRemoved(frame));
    deleteLater();
  }

  // Until the frame is known, the window's top left goes where the frame's
  // will be.
  void Centre() { window_->move(OuterRect().topLeft()); }

  QRect OuterRect() const {
    const QRect desktop = window_->screen()->availableGeometry();
    return QRect(
        QPoint(std::max(desktop.x(), desktop.x() + (desktop.width() - outer_.width()) / 2),
               std::max(desktop.y(), desktop.y() + (desktop.height() - outer_.height()) / 2)),
        outer_);
  }

  QWidget* window_;
  const QSize outer_;
  bool shown_ = false;
  bool done_ = false;
};

}  // namespace

void PlaceInDesktopCentre(QWidget* window, QSize outer) {
  new DesktopCentrePlacement(window, outer);
}
