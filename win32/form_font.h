// SPDX-License-Identifier: GPL-3.0-or-later
// The font the form's components share.
#pragma once

#include <windows.h>

#include <string>

namespace morvane::win32 {

// `family` at `points` for `dpi`, when the system has it as a scalable font
// that holds every character of `sample`. Otherwise Windows' scalable
// stand-in for the old "MS Sans Serif", "Microsoft Sans Serif", then the
// system's message font, at the same size. The caller deletes the font.
HFONT CreateFormFont(const std::wstring& family, int points, unsigned dpi,
                     const std::wstring& sample);

// The dpi `window` is shown at: its monitor's where the system tells
// windows apart, the screen's otherwise.
unsigned WindowDpi(HWND window);

// Moves `window` to the rectangle WM_DPICHANGED suggests in `lparam`.
void MoveToSuggestedRect(HWND window, LPARAM lparam);

// How wide `text` is when drawn in `font`: its advance, or further where
// the last ink falls past it, as Wine's renderer lets it by a few pixels.
int DrawnTextWidth(HFONT font, const std::wstring& text);

}  // namespace morvane::win32
