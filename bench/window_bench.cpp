// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-window-bench [--scan] MAP: one run of the window over MAP, for
// bench/run.sh to time against morvane-cli. Opens Form1 as the program does,
// lets OpenDialog1 answer MAP, clicks Button1 once, lets the window lay out
// and paint what the run put into Memo1, and exits. Meant for the offscreen
// platform (QT_QPA_PLATFORM=offscreen).
#include <QWindow>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Unit1.h"
#include "application.h"
#include "morvane/io_failure.h"

namespace {

// Answers with the map instead of asking.
class FixedAnswer : public OpenDialog {
 public:
  explicit FixedAnswer(QString path) : path_(std::move(path)) {}

 protected:
  std::optional<QStringList> Ask(QWidget*, const QString&) override { return QStringList{path_}; }

 private:
  QString path_;
};

// Delivers what is pending: the run's layout and paint requests, and what
// they post in turn.
void ProcessPendingEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
  morvane::Application application(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  const bool scan = !args.isEmpty() && args.first() == QStringLiteral("--scan");
  if (args.size() != (scan ? 2 : 1) || args.last().startsWith(u'-')) {
    std::fputs("usage: morvane-window-bench [--scan] MAP\n", stderr);
    return 2;
  }

  TForm1 form1(std::make_unique<FixedAnswer>(args.last()));
  form1.show();
  while (!form1.windowHandle()->isExposed()) QCoreApplication::processEvents();
  ProcessPendingEvents();  // the empty window is painted before the run
  form1.CheckBox1->setChecked(scan);

  try {
    // A click outside the event loop, so that a failure comes here rather
    // than to the application's error box, which would wait for an OK.
    form1.Button1->click();
  } catch (const morvane::IoFailure& failure) {
    std::fprintf(stderr, "morvane-window-bench: %s\n", morvane::DisplayMessage(failure).c_str());
    return 1;
  }
  ProcessPendingEvents();
  std::printf("%d lines in Memo1\n", form1.Memo1->blockCount());
  return 0;
}
