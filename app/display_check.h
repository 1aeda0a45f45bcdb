// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says when there is no display to open its window on.
#pragma once

namespace morvane {

// Made just before the application object. Until Done(), the toolkit's
// messages are held back; when the toolkit finds no display it can use, the
// program says so in plain words, points to morvane-cli and ends with
// status 1 instead of the toolkit's crash. Done() passes the held messages on.
class DisplayCheck {
 public:
  DisplayCheck();
  ~DisplayCheck() { Done(); }
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

  void Done();

 private:
  bool done_ = false;
};

}  // namespace morvane
