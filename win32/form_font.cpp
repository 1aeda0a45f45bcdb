// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_font.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morvane::win32 {
namespace {

HFONT Create(const std::wstring& family, int points, unsigned dpi) {
  LOGFONTW font{};
  // The height is negative so GDI matches the character height rather than the cell height: 8
  // points at 144 dpi gives MulDiv(8, 144, 72) = 16, so -16.
  font.lfHeight = -::MulDiv(points, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, so a longer name is cut short, and the zeroed
  // struct keeps the terminating NUL.
  family.copy(font.lfFaceName, LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&font);
}

// A bitmap font neither scales with the dpi nor, in most of its versions,
// has the Cyrillic letters of the captions.
bool Suits(HFONT font, const std::wstring& sample) {
  // A screen DC is used only to read the font's metrics and glyphs; the old font goes back in
  // before the DC is released.
  const HDC dc = ::GetDC(nullptr);
  const HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW metrics;
  bool suits = ::GetTextMetricsW(dc, &metrics) &&
               (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  if (suits && !sample.empty()) {
    // With GGI_MARK_NONEXISTING_GLYPHS, each character the font lacks comes back as 0xFFFF, so one
    // such entry rejects the font; an empty sample skips this check.
    std::vector<WORD> glyphs(sample.size());
    suits = ::GetGlyphIndicesW(dc, sample.c_str(), static_cast<int>(sample.size()), glyphs.data(),
                               GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
            std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return suits;
}

std::wstring MessageFontFamily() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // On failure the family is empty, and the face is then left to the font mapper.
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  return metrics.lfMessageFont.lfFaceName;
}

// The column after the rightmost ink of `text` drawn at the left of a
// white strip `width` pixels wide.
int InkEnd(HDC dc, const std::wstring& text, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP strip = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (strip == nullptr) return 0;
  const HGDIOBJ old = ::SelectObject(dc, strip);
  const RECT all{0, 0, width, height};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  ::TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  ::GdiFlush();
  // Rows are 32-bit pixels of `width` each, so they need no padding and pixel (x, y) sits at y *
  // width + x.
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int end = 0;
  for (int y = 0; y < height; ++y) {
    // Each row is scanned from the right only down to the ink already found, so `end` ends up as
    // the furthest ink over all rows.
    for (int x = width - 1; x >= end; --x) {
      // The top byte is masked off, and any pixel that is not pure white counts as ink,
      // antialiased edges included.
      if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
        end = x + 1;
        break;
      }
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(strip);
  return end;
}

}  // namespace

int DrawnTextWidth(HFONT font, const std::wstring& text) {
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ old = ::SelectObject(dc, font);
  SIZE advance{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &advance);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // The strip leaves room for an overhang past the advance: an advance of 50 and a widest
  // character of 10 give 50 + 40 + 1 = 91 pixels.
  const int ink = InkEnd(dc, text, advance.cx + 4 * metrics.tmMaxCharWidth + 1, metrics.tmHeight);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // When the strip cannot be made, InkEnd gives 0 and the advance stands.
  return std::max<int>(advance.cx, ink);
}

HFONT CreateFormFont(const std::wstring& family, int points, unsigned dpi,
                     const std::wstring& sample) {
  // A rejected candidate is deleted before the next is tried; the message font at the end is not
  // checked against `sample`, and the result can be null.
  for (const std::wstring& candidate : {family, std::wstring(L"Microsoft Sans Serif")}) {
    const HFONT font = Create(candidate, points, dpi);
    if (font != nullptr && Suits(font, sample)) return font;
    if (font != nullptr) ::DeleteObject(font);
  }
  return Create(MessageFontFamily(), points, dpi);
}

unsigned WindowDpi(HWND window) {
  // Windows 10's per-window dpi; older systems have one for the screen.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // The lookup runs once per process; systems without the function leave it null.
  static const auto get_dpi_for_window =
      reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window != nullptr) {
    // A zero from GetDpiForWindow falls through to the screen's dpi.
    if (const UINT dpi = get_dpi_for_window(window)) return dpi;
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  // 96 is used when the device reports no dpi.
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

void MoveToSuggestedRect(HWND window, LPARAM lparam) {
  // `lparam` must point to a RECT, as WM_DPICHANGED's does.
  const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
  ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace morvane::win32
