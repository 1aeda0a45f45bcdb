// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window first opens.
#pragma once

#include <QSize>

class QWidget;

// Opens `window` at the outer size `outer`, frame included, in the middle of
// the desktop's free area (its top left kept on the desktop when it is too
// small). Until the window system reports the size of the frame, the window
// keeps the inner size it was given.
void PlaceInDesktopCentre(QWidget* window, QSize outer);
