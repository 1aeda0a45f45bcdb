// SPDX-License-Identifier: GPL-3.0-or-later
// Where the form's components go at a given dpi and window size, by the
// rules of the form description: no window system involved.
#pragma once

#include <vector>

#include "form_description.h"

namespace morvane::win32 {

struct PixelRect {
  int left, top, width, height;
  bool operator==(const PixelRect&) const = default;
};

// A design length at 96 dpi, in pixels at `dpi`, rounded to the nearest.
int ScaleToDpi(int design, unsigned dpi);

// Each component's place in its parent's client area, by index, for a form
// whose client area is `client` pixels: top and bottom components take
// their parent's width at their own height, stacked from their edge in
// table order; the client component fills what is left between them; the
// others keep their design place. Design values are scaled to `dpi`.
std::vector<PixelRect> LayOutForm(const form::FormDescription& form, unsigned dpi,
                                  form::DesignSize client);

// The order to create the components in: Win32 moves the focus through
// siblings in the order they were made, so each comes before the siblings
// that follow it in the Tab order, and every parent before its children.
std::vector<int> CreationOrder(const form::FormDescription& form);

}  // namespace morvane::win32
