// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_watch.h"

#include <objbase.h>
#include <shobjidl.h>

#include "text.h"

namespace morvane::win32 {
namespace {

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

TaskbarProgress::~TaskbarProgress() {
  if (list_ != nullptr) {
    list_->SetProgressState(window_, TBPF_NOPROGRESS);
    list_->Release();
  }
  if (com_started_) ::CoUninitialize();
}

ITaskbarList3* TaskbarProgress::List() {
  if (tried_) return list_;
  tried_ = true;
  // The window's thread is a single-threaded apartment, as the shell's
  // dialogs want it; a thread already in COM keeps its own.
  com_started_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  ITaskbarList3* list = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list)))) {
    return nullptr;
  }
  if (FAILED(list->HrInit())) {
    list->Release();
    return nullptr;
  }
  list_ = list;
  return list_;
}

void TaskbarProgress::Show(int percent) {
  if (ITaskbarList3* list = List()) {
    list->SetProgressState(window_, TBPF_NORMAL);
    list->SetProgressValue(window_, static_cast<ULONGLONG>(percent), 100);
  }
}

void TaskbarProgress::Clear() {
  if (list_ != nullptr) list_->SetProgressState(window_, TBPF_NOPROGRESS);
}

WindowWatch::WindowWatch(HWND form) : form_(form), caption_(WindowText(form)), taskbar_(form) {}

WindowWatch::~WindowWatch() {
  Clear();
  // The message loop ends on it, after the run.
  if (quit_) ::PostQuitMessage(static_cast<int>(*quit_));
}

void WindowWatch::Show(const RunWatch::Progress& progress) {
  ::SetWindowTextW(form_, (std::to_wstring(progress.percent) + L"% \u2014 " + caption_).c_str());
  taskbar_.Show(progress.percent);
  shown_ = true;
}

void WindowWatch::TakeInput(RunWatch& watch) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_ = message.wParam;
      continue;
    }
    if (Drop(message, watch)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void WindowWatch::Clear() {
  if (!shown_) return;
  shown_ = false;
  if (::IsWindow(form_)) ::SetWindowTextW(form_, caption_.c_str());
  taskbar_.Clear();
}

// The title bar's buttons and menu still work (their messages are not
// input to the client area), so the window can be moved or closed.
bool WindowWatch::Drop(const MSG& message, RunWatch& watch) {
  if (!IsInput(message.message)) return false;
  if (message.hwnd != form_ && !::IsChild(form_, message.hwnd)) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) watch.Stop();
  if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) watch.Close();
  return true;
}

}  // namespace morvane::win32
