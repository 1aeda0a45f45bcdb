// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace morvane {
namespace {

// One toolkit message held back until Done() or ExplainAndExit(). The category is kept as its own
// bytes so that a context can be rebuilt for it later.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// The handler that was in place before the constructor installed Hold. Done() puts it back.
QtMessageHandler previous_handler = nullptr;
std::vector<HeldMessage> held;

bool Unset(const char* name) { return qEnvironmentVariableIsEmpty(name); }

[[noreturn]] void ExplainAndExit() {
  std::fputs("morvane: cannot open the window: ", stderr);
  // Only when all three are empty is there no display at all. If any of them is set, a display was
  // named but could not be used, so the held messages are printed as the likely reason.
  if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("QT_QPA_PLATFORM")) {
    std::fputs("there is no display (DISPLAY is not set).\n", stderr);
  } else {
    std::fputs("the display cannot be used.\n", stderr);
    for (const HeldMessage& message : held) {
      std::fprintf(stderr, "morvane: %s: %s\n", message.category.constData(),
                   qUtf8Printable(message.text));
    }
  }
  std::fputs(
      "morvane: morvane-cli does the same work without a window: morvane-cli [--scan] MAP\n"
      "         (morvane-cli --help tells more).\n",
      stderr);
  std::fflush(stderr);
  // The toolkit is half made: leave without running its clean-up.
  std::_Exit(1);
}

// A fatal message ends the program here with the plain explanation. Every other message is kept in
// arrival order, for Done() or for ExplainAndExit() to print.
void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) ExplainAndExit();
  held.push_back({type, context.category, text});
}

}  // namespace

DisplayCheck::DisplayCheck() { previous_handler = qInstallMessageHandler(Hold); }

void DisplayCheck::Done() {
  // Done() runs from main and again from the destructor. The flag turns the second call into a
  // no-op, so no message is passed on twice.
  if (done_) return;
  done_ = true;
  qInstallMessageHandler(previous_handler);
  for (const HeldMessage& message : held) {
    // Only the category was kept, so the rebuilt context has no file, line or function.
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  held.clear();
}

}  // namespace morvane
