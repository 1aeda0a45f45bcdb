// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window as Win32 sees it: every component's class, parent,
// place at 96 dpi, text, style and place in the Tab order, and the form's
// own settings. The expected values are the form's design, written out
// here, so a change to the form description shows up as a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialog_keys.h"
#include "form_font.h"
#include "layout.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

using win32::WindowText;

// A place in a parent's client area, edges as RECT has them.
struct Box {
  LONG left, top, right, bottom;
  bool operator==(const Box&) const = default;
  friend void PrintTo(const Box& box, std::ostream* out) {
    *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "}";
  }
};

struct Component {
  const char* name;
  const wchar_t* window_class;
  const char* parent;
  Box place;
  const char* text;
  const char* settings;
  int tab;  // place in the Tab order; -1: never has the focus
  friend void PrintTo(const Component& component, std::ostream* out) { *out << component.name; }
};

const char kButtonCaption[] =
    "Перенести названия улиц в их адресные данные. Либо вывести улицы с несовпадающими "
    "названием и адресом.     Файл результата необходимо пересохранить при помощи GPSMapEdit!!!";
const char kLabelCaption[] =
    "Названия типов обьектов, которые нужно проверять. Разделять пробелами.";
const char kCheckBoxCaption[] =
    "Не переносить названия в адрес. Только сканировать на несовпадения";
const char kTypeList[] = "0x0 0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x0a 0x1b 0x42";

// The design, with the form's client area at 642 x 621.
const Component kComponents[] = {
    {"Panel2", L"TPanel", "Form1", {0, 0, 642, 33}, "", "panel", -1},
    {"CheckBox1", L"Button", "Panel2", {8, 8, 633, 25}, kCheckBoxCaption, "check-box unchecked", 3},
    {"Memo1",
     L"Edit",
     "Form1",
     {0, 33, 642, 529},
     "",
     "multi-line both-scroll-bars no-wrap editable",
     0},
    {"Panel1", L"TPanel", "Form1", {0, 529, 642, 621}, "", "panel", -1},
    {"Button1", L"Button", "Panel1", {6, 8, 633, 49}, kButtonCaption, "push-button wraps", 2},
    {"Edit1", L"Edit", "Panel1", {8, 55, 233, 76}, kTypeList, "single-line editable", 1},
    {"Label1", L"Static", "Panel1", {240, 58, 633, 71}, kLabelCaption, "label no-wrap", -1},
};

bool Has(LONG_PTR style, LONG_PTR bits) { return (style & bits) == bits; }

std::wstring ClassOf(HWND window) {
  wchar_t name[64];
  return std::wstring(name, static_cast<std::size_t>(::GetClassNameW(window, name, 64)));
}

// The settings besides text and place, in words, from the window's style.
std::string Settings(HWND window) {
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  const std::wstring name = ClassOf(window);
  std::vector<std::string> words;
  if (name == L"TPanel") {
    words.push_back("panel");
  } else if (name == L"Button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    words.push_back("check-box");
    words.push_back(::SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked"
                                                                             : "unchecked");
  } else if (name == L"Button" && (style & BS_TYPEMASK) == BS_PUSHBUTTON) {
    words.push_back("push-button");
    if (Has(style, BS_MULTILINE)) words.push_back("wraps");
  } else if (name == L"Edit") {
    words.push_back(Has(style, ES_MULTILINE) ? "multi-line" : "single-line");
    if (Has(style, WS_VSCROLL | WS_HSCROLL)) words.push_back("both-scroll-bars");
    if (Has(style, ES_MULTILINE) && Has(style, ES_AUTOHSCROLL)) words.push_back("no-wrap");
    words.push_back(Has(style, ES_READONLY) ? "read-only" : "editable");
  } else if (name == L"Static") {
    words.push_back("label");
    if ((style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP) words.push_back("no-wrap");
  }
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The window's place in its parent's client area (the screen's for a
// top-level window).
Box PlaceOf(HWND window) {
  RECT place;
  ::GetWindowRect(window, &place);
  if (const HWND parent = ::GetParent(window)) {
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
  }
  return {place.left, place.top, place.right, place.bottom};
}

// Sizes the form so that its client area is `width` x `height`.
void SetClientSize(HWND form, int width, int height) {
  RECT outer{0, 0, width, height};
  ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(form, GWL_EXSTYLE)));
  ::SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<HWND> Components(const TForm1& form) {
  return {form.Memo1,   form.Panel1, form.Label1,   form.Edit1,
          form.Button1, form.Panel2, form.CheckBox1};
}

HWND ByName(const TForm1& form, const std::string& name) {
  if (name == "Form1") return form.Handle();
  const char* names[] = {"Memo1", "Panel1", "Label1", "Edit1", "Button1", "Panel2", "CheckBox1"};
  const auto at = std::find(std::begin(names), std::end(names), name) - std::begin(names);
  return Components(form).at(static_cast<std::size_t>(at));
}

// The controls that have the focus, from the first in the Tab order on,
// as Win32 moves through them, until the first comes again.
std::vector<HWND> TabOrder(HWND form) {
  std::vector<HWND> order;
  const HWND first = ::GetNextDlgTabItem(form, nullptr, FALSE);
  for (HWND at = first; at != nullptr && order.size() < 10;) {
    order.push_back(at);
    at = ::GetNextDlgTabItem(form, at, FALSE);
    if (at == first) break;
  }
  return order;
}

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
}

// How wide a window's caption is, drawn in the window's font.
int CaptionWidth(HWND window) { return win32::DrawnTextWidth(FontOf(window), WindowText(window)); }

// The column after the last one `paint` puts ink in, on a white strip.
int InkEnd(int width, int height, const std::function<void(HDC)>& paint) {
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  const HBITMAP strip = ::CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ old = ::SelectObject(dc, strip);
  const RECT all{0, 0, width, height};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  paint(dc);
  int end = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (::GetPixel(dc, x, y) != RGB(255, 255, 255)) end = x + 1;
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(strip);
  ::DeleteDC(dc);
  return end;
}

class FormComponents : public ::testing::TestWithParam<Component> {};

TEST_P(FormComponents, AreAsDesigned) {
  const Component& expected = GetParam();
  Window window;
  SetClientSize(window.form.Handle(), 642, 621);
  const HWND control = ByName(window.form, expected.name);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(ClassOf(control), expected.window_class);
  EXPECT_EQ(::GetParent(control), ByName(window.form, expected.parent));
  Box place = expected.place;
  if (std::string(expected.name) == "Label1") {
    // A label grows to its caption where the font in use is wider than the
    // design's, and never shrinks.
    place.right = std::max<LONG>(place.right, place.left + CaptionWidth(control));
    EXPECT_LE(place.right, 642) << "beyond its panel";
  }
  EXPECT_EQ(PlaceOf(control), place);
  EXPECT_EQ(WindowText(control), W(expected.text));
  EXPECT_EQ(Settings(control), expected.settings);
  const std::vector<HWND> order = TabOrder(window.form.Handle());
  const auto tab = std::find(order.begin(), order.end(), control) - order.begin();
  EXPECT_EQ(tab == static_cast<long>(order.size()) ? -1 : tab, expected.tab);
  EXPECT_TRUE(::IsWindowVisible(control));
}

INSTANTIATE_TEST_SUITE_P(Design, FormComponents, ::testing::ValuesIn(kComponents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Form, IsAsDesigned) {
  Window window;
  const HWND form = window.form.Handle();
  EXPECT_EQ(ClassOf(form), L"TForm1");
  EXPECT_EQ(WindowText(form), W("Перенос названия в адрес"));
  EXPECT_TRUE(Has(::GetWindowLongPtrW(form, GWL_STYLE), WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(::GetClassLongPtrW(form, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(::GetClassLongPtrW(window.form.Panel1, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_NE(::SendMessageW(form, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(form, WM_GETICON, ICON_SMALL, 0), 0);
  // 650 x 656 with its frame, in the middle of the desktop's free area.
  RECT desktop;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
  const Box outer = PlaceOf(form);
  const LONG left = std::max(desktop.left, desktop.left + (desktop.right - desktop.left - 650) / 2);
  const LONG top = std::max(desktop.top, desktop.top + (desktop.bottom - desktop.top - 656) / 2);
  EXPECT_EQ(outer, (Box{left, top, left + 650, top + 656}));
  // The first in the Tab order has the focus when the window opens.
  EXPECT_EQ(::GetFocus(), window.form.Memo1);
}

TEST(Form, UsesItsFontEverywhere) {
  Window window;
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(window.form.Memo1, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW asked;
  ASSERT_NE(::GetObjectW(font, sizeof asked, &asked), 0);
  // "MS Sans Serif" 8 pt is -11 pixels at 96 dpi; where the system has only
  // its bitmap form, Windows' outline stand-in takes its place.
  EXPECT_EQ(asked.lfHeight, -11);
  EXPECT_TRUE(std::wstring(asked.lfFaceName) == L"MS Sans Serif" ||
              std::wstring(asked.lfFaceName) == L"Microsoft Sans Serif")
      << win32::Utf8FromWide(asked.lfFaceName);
  for (const HWND control : {window.form.Memo1, window.form.Label1, window.form.Edit1,
                             window.form.Button1, window.form.CheckBox1}) {
    EXPECT_EQ(::SendMessageW(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  }
  // The font drawn with has every letter of the captions.
  const HDC dc = ::GetDC(window.form.Handle());
  const HGDIOBJ old = ::SelectObject(dc, font);
  for (const HWND control :
       {window.form.Handle(), window.form.CheckBox1, window.form.Button1, window.form.Label1}) {
    const std::wstring caption = WindowText(control);
    std::vector<WORD> glyphs(caption.size());
    ASSERT_NE(::GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()),
                                 glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS),
              GDI_ERROR);
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0xFFFF), 0) << win32::Utf8FromWide(caption);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(window.form.Handle(), dc);
}

// The captions fit their components: the check box's on one line, the
// button's wrapped onto lines within the button.
TEST(Form, CaptionsFit) {
  Window window;
  const HWND button = window.form.Button1;
  EXPECT_LE(CaptionWidth(window.form.CheckBox1) + 20, PlaceOf(window.form.CheckBox1).right - 8);
  const std::wstring caption = WindowText(button);
  const HDC dc = ::GetDC(button);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics;
  ::GetTextMetricsW(dc, &metrics);
  RECT text{0, 0, 627 - 8, 0};  // the button less its frame
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  ::SelectObject(dc, old);
  ::ReleaseDC(button, dc);
  EXPECT_GE(text.bottom, 2 * metrics.tmHeight) << "on one line";
  EXPECT_LE(text.bottom, 41 - 4) << "taller than the button";
}

// Label1 shows its whole caption: what it paints ends where the caption
// drawn on its own ends.
TEST(Form, LabelShowsItsWholeCaption) {
  Window window;
  const HWND label = window.form.Label1;
  const Box place = PlaceOf(label);
  const int width = place.right - place.left + 40, height = place.bottom - place.top;
  const int painted = InkEnd(width, height, [&](HDC dc) {
    ::SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
  const int drawn = InkEnd(width, height, [&](HDC dc) {
    ::SelectObject(dc, FontOf(label));
    const std::wstring caption = WindowText(label);
    ::TextOutW(dc, 0, 0, caption.c_str(), static_cast<int>(caption.size()));
  });
  EXPECT_GT(drawn, 300);
  EXPECT_EQ(painted, drawn);
}

TEST(Form, PanelsKeepTheirHeights) {
  Window window;
  SetClientSize(window.form.Handle(), 800, 700);
  EXPECT_EQ(PlaceOf(window.form.Panel2), (Box{0, 0, 800, 33}));
  EXPECT_EQ(PlaceOf(window.form.Memo1), (Box{0, 33, 800, 700 - 92}));
  EXPECT_EQ(PlaceOf(window.form.Panel1), (Box{0, 700 - 92, 800, 700}));
  EXPECT_EQ(PlaceOf(window.form.Button1), (Box{6, 8, 633, 49}));
  EXPECT_EQ(PlaceOf(window.form.Edit1), (Box{8, 55, 233, 76}));
}

TEST(Form, TabAndShiftTabFollowTheTabOrder) {
  Window window;
  const TForm1& form = window.form;
  auto press_tab = [&](bool shift) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG message{::GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(win32::HandleDialogKey(form.Handle(), message));
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    return ::GetFocus();
  };
  ASSERT_EQ(::GetFocus(), form.Memo1);
  EXPECT_EQ(press_tab(false), form.Edit1);
  // Tabbing into the type list selects it, ready to be typed over.
  DWORD start = 1, end = 0;
  ::SendMessageW(form.Edit1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, WindowText(form.Edit1).size());
  EXPECT_EQ(press_tab(false), form.Button1);
  EXPECT_EQ(press_tab(false), form.CheckBox1);
  EXPECT_EQ(press_tab(false), form.Memo1);
  EXPECT_EQ(press_tab(true), form.CheckBox1);
  // Keys that are not Tab stay with the control.
  MSG letter{form.Memo1, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(win32::HandleDialogKey(form.Handle(), letter));
}

// The same design at other dpi: every length scaled, rounded to the nearest.
TEST(Layout, ScalesTheDesign) {
  const std::vector<win32::PixelRect> at_96 = win32::LayOutForm(win32::kForm1, 96, {642, 621});
  const int memo = win32::FindComponent(win32::kForm1, "Memo1");
  const int button = win32::FindComponent(win32::kForm1, "Button1");
  const int panel = win32::FindComponent(win32::kForm1, "Panel1");
  EXPECT_EQ(at_96[memo], (win32::PixelRect{0, 33, 642, 496}));
  EXPECT_EQ(at_96[button], (win32::PixelRect{6, 8, 627, 41}));
  const std::vector<win32::PixelRect> at_144 = win32::LayOutForm(win32::kForm1, 144, {963, 932});
  EXPECT_EQ(at_144[memo], (win32::PixelRect{0, 50, 963, 932 - 50 - 138}));
  EXPECT_EQ(at_144[panel], (win32::PixelRect{0, 932 - 138, 963, 138}));
  EXPECT_EQ(at_144[button], (win32::PixelRect{9, 12, 941, 62}));
  const std::vector<win32::PixelRect> at_120 = win32::LayOutForm(win32::kForm1, 120, {100, 100});
  EXPECT_EQ(at_120[memo], (win32::PixelRect{0, 41, 100, 0}))
      << "a window too small for both panels";
}

}  // namespace
}  // namespace morvane::testing
