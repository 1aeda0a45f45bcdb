// SPDX-License-Identifier: GPL-3.0-or-later
// The window's form as data: its components with their design values at 96
// dpi. The table is written at build time from ui/Unit1.ui, the description
// the Qt window is built from, so the Win32 window and the tests of both
// cannot drift apart from it. Plain C++, for either shell.
#pragma once

namespace morvane::form {

enum class ComponentKind { kPanel, kCheckBox, kMemo, kLabel, kEdit, kButton };

// How a component follows its parent's size: not at all, along the top or
// the bottom edge at its own height, or filling what the others leave.
enum class Align { kNone, kTop, kBottom, kClient };

struct DesignRect {
  int left, top, width, height;
};

struct DesignSize {
  int width, height;
};

struct ComponentDescription {
  const char* name;
  ComponentKind kind;
  int parent;  // index in the form's table; -1: the form itself
  Align align;
  DesignRect rect;   // for top and bottom components only the height counts
  const char* text;  // caption or initial text, UTF-8
  bool checked;
  bool read_only;
  bool word_wrap;
  bool scroll_bars;  // both, always shown
  int tab_order;     // place in the form's Tab order; -1: never has the focus
};

struct FormDescription {
  const char* name;
  const char* class_name;
  const char* caption;  // UTF-8
  DesignSize client;
  DesignSize outer;  // with the window's frame, as the window opens
  const char* font_family;
  int font_points;
  const ComponentDescription* components;
  int count;
};

extern const FormDescription kForm1;

// The index of the component called `name` in `form`, or -1.
int FindComponent(const FormDescription& form, const char* name);

}  // namespace morvane::form
