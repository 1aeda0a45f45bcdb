// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure_box.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <new>

#include "morvane/io_failure.h"

void ShowFailureBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

void RunShowingFailures(QWidget* parent, const std::function<void()>& run) {
  // Each box is shown once the run has unwound: its files are released and
  // the lines it reported are in the window.
  QString text;
  try {
    run();
    return;
  } catch (const morvane::IoFailure& failure) {
    text = QString::fromStdString(morvane::DisplayMessage(failure));
  } catch (const std::bad_alloc&) {
    // A line longer than memory allows: lines have no length limit.
    text = QStringLiteral("Out of memory.");
  } catch (const std::exception& failure) {
    text = QString::fromLocal8Bit(failure.what());
  }
  ShowFailureBox(parent, text);
}
