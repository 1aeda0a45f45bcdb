// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <exception>

#include "morvane/failure_text.h"

namespace {

// Room for the caption, the title bar's icon and buttons, in the width of
// characters of the box's font: a box of a short message is narrower than
// most window managers need to show "Morvane" whole.
constexpr int kCaptionRoom = 42;

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int width = box.fontMetrics().averageCharWidth() * kCaptionRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace

void ShowFailureBox(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::Critical, text);
}

void ShowInformationBox(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::Information, text);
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
