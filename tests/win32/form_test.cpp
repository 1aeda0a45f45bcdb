// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window as Win32 sees it: every component's class, parent,
// place at 96 dpi, text, style and place in the Tab order, and the form's
// own settings, against the form description the window is built from.
#include <gtest/gtest.h>
#include <windows.h>
// Needs the types windows.h declares.
#include <usp10.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialog_keys.h"
#include "form_description.h"
#include "form_design.h"
#include "form_font.h"
#include "layout.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

using form::ComponentDescription;
using form::ComponentKind;
using form::kForm1;
using win32::WindowText;

// A place in a parent's client area, edges as RECT has them.
struct Box {
  LONG left, top, right, bottom;
  bool operator==(const Box&) const = default;
  friend void PrintTo(const Box& box, std::ostream* out) {
    *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "}";
  }
};

// Where the form description puts component `index` in a form whose client
// area is `client`.
Box DesignBox(int index, form::DesignSize client) {
  const DesignPlace place = DesignPlaces(kForm1, client).at(static_cast<std::size_t>(index));
  return {place.left, place.top, place.left + place.width, place.top + place.height};
}

Box DesignBox(const char* name, form::DesignSize client) {
  return DesignBox(form::FindComponent(kForm1, name), client);
}

const ComponentDescription& Design(const char* name) {
  return kForm1.components[form::FindComponent(kForm1, name)];
}

// The window class that shows each kind of component.
const wchar_t* WindowClassOf(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::kPanel:
      return L"TPanel";
    case ComponentKind::kCheckBox:
    case ComponentKind::kButton:
      return L"Button";
    case ComponentKind::kMemo:
    case ComponentKind::kEdit:
      return L"Edit";
    case ComponentKind::kLabel:
      return L"Static";
  }
  return L"";
}

// Settings() of the component the description asks for.
std::string DesignSettings(const ComponentDescription& component) {
  const std::string editable = component.read_only ? "read-only" : "editable";
  switch (component.kind) {
    case ComponentKind::kPanel:
      return "panel";
    case ComponentKind::kCheckBox:
      return component.checked ? "check-box checked" : "check-box unchecked";
    case ComponentKind::kButton:
      return component.word_wrap ? "push-button wraps" : "push-button";
    case ComponentKind::kMemo:
      return std::string("multi-line") + (component.scroll_bars ? " both-scroll-bars" : "") +
             (component.word_wrap ? "" : " no-wrap") + " " + editable;
    case ComponentKind::kEdit:
      return "single-line " + editable;
    case ComponentKind::kLabel:
      return component.word_wrap ? "label" : "label no-wrap";
  }
  return "";
}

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

// The column after the last one `paint` puts ink in, on a strip of the
// panels' colour: a label fills its whole width with it, wider than its
// caption where the font draws the caption narrower than the design.
int InkEnd(int width, int height, const std::function<void(HDC)>& paint) {
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  const HBITMAP strip = ::CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ old = ::SelectObject(dc, strip);
  const RECT all{0, 0, width, height};
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF background = ::GetPixel(dc, 0, 0);
  paint(dc);
  int end = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (::GetPixel(dc, x, y) != background) end = x + 1;
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(strip);
  ::DeleteDC(dc);
  return end;
}

// The letters of `line` that an edit box would draw off the line or at
// another width than their own in the font selected into `dc`, each with
// the letter before it. Wine's edit box lays out a line of a script that
// needs no shaping by character codes rather than glyphs, and still applies
// the font's positioning table to the codes as if they were glyph numbers:
// where the glyphs at those numbers are combining marks, as Liberation
// Sans' are at the codes of the Cyrillic letters, a letter comes out raised
// over the one before it. Windows draws each letter in its place.
std::vector<std::string> MisplacedLetters(HDC dc, const std::wstring& line) {
  if (line.empty()) return {};
  const int length = static_cast<int>(line.size());
  std::vector<SCRIPT_ITEM> items(line.size() + 2);  // room for the closing item
  int count = 0;
  if (::ScriptItemize(line.c_str(), length, length + 1, nullptr, nullptr, items.data(), &count) !=
      S_OK) {
    return {"(not itemized)"};
  }
  std::vector<std::string> misplaced;
  SCRIPT_CACHE cache = nullptr;
  for (int item = 0; item < count; ++item) {
    const int start = items[item].iCharPos, size = items[item + 1].iCharPos - start;
    SCRIPT_ANALYSIS analysis = items[item].a;
    analysis.fNoGlyphIndex = TRUE;
    std::vector<WORD> codes(line.size()), clusters(line.size());
    std::vector<SCRIPT_VISATTR> attributes(line.size());
    int shaped = 0;
    std::vector<int> advances(line.size());
    std::vector<GOFFSET> offsets(line.size());
    ABC whole;
    if (::ScriptShape(dc, &cache, &line[start], size, size, &analysis, codes.data(),
                      clusters.data(), attributes.data(), &shaped) != S_OK ||
        shaped != size ||
        ::ScriptPlace(dc, &cache, codes.data(), shaped, attributes.data(), &analysis,
                      advances.data(), offsets.data(), &whole) != S_OK) {
      misplaced.push_back("(not laid out) " + win32::Utf8FromWide(line.substr(start, size)));
      continue;
    }
    for (int at = 0; at < shaped; ++at) {
      const wchar_t letter = line[start + at];
      INT width = 0;
      ::GetCharWidth32W(dc, letter, letter, &width);
      if (offsets[at].du != 0 || offsets[at].dv != 0 || advances[at] != width) {
        const std::size_t from = start + at == 0 ? 0 : start + at - 1;
        misplaced.push_back(win32::Utf8FromWide(line.substr(from, start + at + 1 - from)) +
                            " moved " + std::to_string(offsets[at].du) + "," +
                            std::to_string(offsets[at].dv) + " and " +
                            std::to_string(advances[at] - width) + " wider");
      }
    }
  }
  ::ScriptFreeCache(&cache);
  return misplaced;
}

// By index in the form description.
class FormComponents : public ::testing::TestWithParam<int> {};

TEST_P(FormComponents, AreAsDesigned) {
  const ComponentDescription& design = kForm1.components[GetParam()];
  Window window;
  SetClientSize(window.form.Handle(), kForm1.client.width, kForm1.client.height);
  const HWND control = ByName(window.form, design.name);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(ClassOf(control), WindowClassOf(design.kind));
  const bool on_form = design.parent < 0;
  EXPECT_EQ(::GetParent(control),
            ByName(window.form, on_form ? kForm1.name : kForm1.components[design.parent].name));
  Box place = DesignBox(GetParam(), kForm1.client);
  if (design.kind == ComponentKind::kLabel) {
    // A label grows to its caption where the font in use is wider than the
    // design's, and never shrinks.
    place.right = std::max<LONG>(place.right, place.left + CaptionWidth(control));
    const Box parent = on_form ? Box{0, 0, kForm1.client.width, kForm1.client.height}
                               : DesignBox(design.parent, kForm1.client);
    EXPECT_LE(place.right, parent.right - parent.left) << "beyond its parent";
  }
  EXPECT_EQ(PlaceOf(control), place);
  EXPECT_EQ(WindowText(control), W(design.text));
  EXPECT_EQ(Settings(control), DesignSettings(design));
  const std::vector<HWND> order = TabOrder(window.form.Handle());
  const auto tab = std::find(order.begin(), order.end(), control) - order.begin();
  EXPECT_EQ(tab == static_cast<long>(order.size()) ? -1 : tab, design.tab_order);
  EXPECT_TRUE(::IsWindowVisible(control));
}

INSTANTIATE_TEST_SUITE_P(Design, FormComponents, ::testing::Range(0, kForm1.count),
                         [](const auto& info) {
                           return std::string(kForm1.components[info.param].name);
                         });

TEST(Form, IsAsDesigned) {
  Window window;
  const HWND form = window.form.Handle();
  EXPECT_EQ(ClassOf(form), W(kForm1.class_name));
  EXPECT_EQ(WindowText(form), W(kForm1.caption));
  EXPECT_TRUE(Has(::GetWindowLongPtrW(form, GWL_STYLE), WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(::GetClassLongPtrW(form, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(::GetClassLongPtrW(window.form.Panel1, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_NE(::SendMessageW(form, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(form, WM_GETICON, ICON_SMALL, 0), 0);
  // The design's outer size, with the frame, in the middle of the desktop's
  // free area.
  RECT desktop;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
  const LONG width = kForm1.outer.width, height = kForm1.outer.height;
  const LONG left =
      std::max(desktop.left, desktop.left + (desktop.right - desktop.left - width) / 2);
  const LONG top = std::max(desktop.top, desktop.top + (desktop.bottom - desktop.top - height) / 2);
  EXPECT_EQ(PlaceOf(form), (Box{left, top, left + width, top + height}));
  // The first in the Tab order has the focus when the window opens.
  EXPECT_EQ(::GetFocus(), ByName(window.form, DesignTabOrder(kForm1).at(0)));
}

TEST(Form, UsesItsFontEverywhere) {
  Window window;
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(window.form.Memo1, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW asked;
  ASSERT_NE(::GetObjectW(font, sizeof asked, &asked), 0);
  // The design's points at 96 dpi, in pixels as LOGFONT has them (8 pt:
  // -11); where the system has only the bitmap form of "MS Sans Serif",
  // Windows' outline stand-in takes its place.
  EXPECT_EQ(asked.lfHeight, -::MulDiv(kForm1.font_points, 96, 72));
  EXPECT_TRUE(std::wstring(asked.lfFaceName) == W(kForm1.font_family) ||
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

// Memo1's font has every letter of the report and of the captions, and an
// edit box draws each of them on the line at its own width.
TEST(Form, MemoDrawsEveryLetterInItsPlace) {
  Window window;
  std::vector<std::wstring> lines = RunLines("карта.mp", 1);
  for (const HWND control : {window.form.Handle(), window.form.CheckBox1, window.form.Button1,
                             window.form.Label1, window.form.Edit1}) {
    lines.push_back(WindowText(control));
  }
  const HDC dc = ::GetDC(window.form.Memo1);
  const HGDIOBJ old = ::SelectObject(dc, FontOf(window.form.Memo1));
  for (const std::wstring& line : lines) {
    std::vector<WORD> glyphs(line.size());
    ::GetGlyphIndicesW(dc, line.c_str(), static_cast<int>(line.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS);
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0xFFFF), 0) << win32::Utf8FromWide(line);
    EXPECT_EQ(MisplacedLetters(dc, line), std::vector<std::string>{}) << win32::Utf8FromWide(line);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(window.form.Memo1, dc);
}

// The captions fit their components: the check box's on one line, the
// button's wrapped onto lines within the button.
TEST(Form, CaptionsFit) {
  Window window;
  const HWND button = window.form.Button1;
  const Box check_box = PlaceOf(window.form.CheckBox1);
  EXPECT_LE(CaptionWidth(window.form.CheckBox1) + 20, check_box.right - check_box.left);
  const std::wstring caption = WindowText(button);
  const HDC dc = ::GetDC(button);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics;
  ::GetTextMetricsW(dc, &metrics);
  const form::DesignRect& design = Design("Button1").rect;
  RECT text{0, 0, design.width - 8, 0};  // the button less its frame
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  ::SelectObject(dc, old);
  ::ReleaseDC(button, dc);
  EXPECT_GE(text.bottom, 2 * metrics.tmHeight) << "on one line";
  EXPECT_LE(text.bottom, design.height - 4) << "taller than the button";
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
    ::SetBkMode(dc, TRANSPARENT);
    const std::wstring caption = WindowText(label);
    ::TextOutW(dc, 0, 0, caption.c_str(), static_cast<int>(caption.size()));
  });
  EXPECT_GT(drawn, 300);
  EXPECT_EQ(painted, drawn);
}

TEST(Form, PanelsKeepTheirHeights) {
  Window window;
  const form::DesignSize client{800, 700};
  SetClientSize(window.form.Handle(), client.width, client.height);
  EXPECT_EQ(PlaceOf(window.form.Panel2), DesignBox("Panel2", client));
  EXPECT_EQ(PlaceOf(window.form.Memo1), DesignBox("Memo1", client));
  EXPECT_EQ(PlaceOf(window.form.Panel1), DesignBox("Panel1", client));
  EXPECT_EQ(PlaceOf(window.form.Button1), DesignBox("Button1", client));
  EXPECT_EQ(PlaceOf(window.form.Edit1), DesignBox("Edit1", client));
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
  std::vector<HWND> order;
  for (const std::string& name : DesignTabOrder(kForm1)) order.push_back(ByName(form, name));
  ASSERT_GE(order.size(), 2u);
  ASSERT_EQ(::GetFocus(), order.front());
  for (std::size_t i = 1; i <= order.size(); ++i) {
    EXPECT_EQ(press_tab(false), order[i % order.size()]);
    if (::GetFocus() == form.Edit1) {
      // Tabbing into the type list selects it, ready to be typed over.
      DWORD start = 1, end = 0;
      ::SendMessageW(form.Edit1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, WindowText(form.Edit1).size());
    }
  }
  EXPECT_EQ(press_tab(true), order.back());
  // Keys that are not Tab stay with the control.
  MSG letter{form.Memo1, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(win32::HandleDialogKey(form.Handle(), letter));
}

// The same design at other dpi: every length scaled, rounded to the nearest.
TEST(Layout, ScalesTheDesign) {
  const int memo = form::FindComponent(kForm1, "Memo1");
  const int button = form::FindComponent(kForm1, "Button1");
  const int panel = form::FindComponent(kForm1, "Panel1");
  const int top_panel = form::FindComponent(kForm1, "Panel2");
  const std::vector<win32::PixelRect> at_96 = win32::LayOutForm(kForm1, 96, kForm1.client);
  const std::vector<DesignPlace> design = DesignPlaces(kForm1, kForm1.client);
  for (const int i : {memo, button}) {
    EXPECT_EQ(at_96[i],
              (win32::PixelRect{design[i].left, design[i].top, design[i].width, design[i].height}))
        << kForm1.components[i].name;
  }
  // Half as long again, halves rounded up (963 x 932 for the client area).
  auto at_144_dpi = [](int length) { return (3 * length + 1) / 2; };
  const form::DesignSize client{at_144_dpi(kForm1.client.width), at_144_dpi(kForm1.client.height)};
  const int top = at_144_dpi(design[top_panel].height);
  const int bottom = at_144_dpi(design[panel].height);
  const std::vector<win32::PixelRect> at_144 = win32::LayOutForm(kForm1, 144, client);
  EXPECT_EQ(at_144[memo], (win32::PixelRect{0, top, client.width, client.height - top - bottom}));
  EXPECT_EQ(at_144[panel], (win32::PixelRect{0, client.height - bottom, client.width, bottom}));
  const form::DesignRect& button_rect = kForm1.components[button].rect;
  EXPECT_EQ(at_144[button],
            (win32::PixelRect{at_144_dpi(button_rect.left), at_144_dpi(button_rect.top),
                              at_144_dpi(button_rect.width), at_144_dpi(button_rect.height)}));
  // A quarter longer, rounded to the nearest: both panels do not fit.
  const std::vector<win32::PixelRect> at_120 = win32::LayOutForm(kForm1, 120, {100, 100});
  EXPECT_EQ(at_120[memo], (win32::PixelRect{0, (5 * design[top_panel].height + 2) / 4, 100, 0}))
      << "a window too small for both panels";
}

}  // namespace
}  // namespace morvane::testing
