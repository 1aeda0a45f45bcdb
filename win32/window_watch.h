// SPDX-License-Identifier: GPL-3.0-or-later
// What the Win32 window does for a run's watch (run_watch.h), on its one
// thread: the share of the map read in front of the window's caption and on
// its taskbar button, the thread's messages taken at every read so that the
// window repaints and never stops answering, and all input to the form
// dropped but Esc, which stops the run, and Alt+F4, which closes it. A close
// from the title bar comes to the form, which tells the watch.
#pragma once

#include <windows.h>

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

class WindowWatch : public RunWatch::Host {
 public:
  explicit WindowWatch(HWND form);
  ~WindowWatch() override;
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  void TakeInput(RunWatch& watch) override;
  void Show(const RunWatch::Progress& progress) override;
  void Clear() override;

 private:
  // True for input to the form that must not reach it during a run.
  bool Drop(const MSG& message, RunWatch& watch);

  HWND form_;
  std::wstring caption_;
  TaskbarProgress taskbar_;
  bool shown_ = false;  // a percentage is in the caption
  std::optional<WPARAM> quit_;  // a WM_QUIT taken while pumping, for after the run
};

}  // namespace morvane::win32
