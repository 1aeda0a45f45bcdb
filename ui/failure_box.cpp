// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure_box.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "morvane/failure_text.h"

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
  } catch (...) {
    text = QString::fromStdString(morvane::DescribeFailure(std::current_exception()).words);
  }
  ShowFailureBox(parent, text);
}
