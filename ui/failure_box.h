// SPDX-License-Identifier: GPL-3.0-or-later
// The error box, and the boundary where a failure of a run becomes one: no
// exception may leave an event handler into Qt, which is built without them.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// A modal box captioned with the program's name ("Morvane"), the error
// icon, `text` and an OK button; wide enough for a window manager to show
// the caption whole.
void ShowFailureBox(QWidget* parent, const QString& text);

// The same with the information icon.
void ShowInformationBox(QWidget* parent, const QString& text);

// Runs `run`; whatever failure leaves it (an I/O failure, running out of
// memory, anything else) is shown in the error box instead, in the words
// every front end uses (failure_text.h).
void RunShowingFailures(QWidget* parent, const std::function<void()>& run);
