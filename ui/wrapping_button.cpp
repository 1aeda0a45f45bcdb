// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WrappingButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The caption is copied before the option's text is cleared, so the style paints only the
  // button's frame and face.
  const QString caption = option.text;
  option.text.clear();  // the style draws the button, we draw the caption
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  // The caption is drawn inside the style's contents rectangle, centred and wrapped at word
  // breaks, with its mnemonic underlined, greyed when the button is disabled.
  painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                       option.palette, isEnabled(), caption, QPalette::ButtonText);
}
