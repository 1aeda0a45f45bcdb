// SPDX-License-Identifier: GPL-3.0-or-later
// A push button whose caption wraps onto more lines within the button.
#pragma once

#include <QPushButton>

class WrappingButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
