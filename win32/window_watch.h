// SPDX-License-Identifier: GPL-3.0-or-later
// A run watched from the window (run_watch.h), on its one thread: the share
// of the map read in front of the window's caption and on its taskbar
// button, the thread's messages taken at every read so that the window
// repaints and never stops answering, and all input to the form dropped but
// Esc, which stops the run. A close stops it too; the form tells the watch.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "morvane/run_watch.h"

struct ITaskbarList3;

namespace morvane::win32 {

// The progress on a window's taskbar button, where the shell offers it;
// nothing where it does not (Wine draws none).
class TaskbarProgress {
 public:
  explicit TaskbarProgress(HWND window) : window_(window) {}
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  void Show(int percent);
  void Clear();

 private:
  // The shell's object, made on the first progress: a short run needs none.
  ITaskbarList3* List();

  HWND window_;
  ITaskbarList3* list_ = nullptr;
  bool tried_ = false;
  bool com_started_ = false;
};

class WindowWatch : public RunWatch {
 public:
  // Watches the runs made in `form` while it lives, by the time `now` gives.
  WindowWatch(HWND form, std::function<Clock::time_point()> now);
  ~WindowWatch() override;
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  Clock::time_point Now() const override { return now_(); }
  void Progress(int percent) override;
  bool KeepGoing() override;

  // The user closed the window: the run stops, and the window closes after.
  void Close() { stopped_ = closing_ = true; }
  bool stopped() const { return stopped_; }
  bool closing() const { return closing_; }
  // The caption without a percentage again, for the next map.
  void RunEnded();

 private:
  // True for input to the form that must not reach it during a run.
  bool Drop(const MSG& message);

  HWND form_;
  std::function<Clock::time_point()> now_;
  std::wstring caption_;
  TaskbarProgress taskbar_;
  bool shown_ = false;  // a percentage is in the caption
  bool stopped_ = false;
  bool closing_ = false;
  std::optional<WPARAM> quit_;  // a WM_QUIT taken while pumping, for after the run
};

}  // namespace morvane::win32
