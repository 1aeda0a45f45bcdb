// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

namespace morvane::win32 {
namespace {

void Paint(HWND panel) {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(panel, &paint);
  RECT bounds;
  ::GetClientRect(panel, &bounds);
  // A one-pixel raised bevel: highlight at the top left, shadow at the
  // bottom right.
  ::DrawEdge(dc, &bounds, BDR_RAISEDINNER, BF_RECT);
  ::EndPaint(panel, &paint);
}

// Nothing here throws: drawing and passing messages on.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint(panel);
      return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
      return ::SendMessageW(::GetParent(panel), message, wparam, lparam);
    default:
      return ::DefWindowProcW(panel, message, wparam, lparam);
  }
}

}  // namespace

void RegisterPanelClass() {
  WNDCLASSEXW panel{};
  panel.cbSize = sizeof panel;
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), kPanelClass, &panel)) return;
  panel.cbSize = sizeof panel;
  // The bevel follows the edges, so a new size repaints the whole panel.
  panel.style = CS_HREDRAW | CS_VREDRAW;
  panel.lpfnWndProc = PanelProc;
  panel.hInstance = ::GetModuleHandleW(nullptr);
  panel.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClass;
  ::RegisterClassExW(&panel);
}

}  // namespace morvane::win32
