// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace morvane::win32 {
namespace {

using form::Align;
using form::ComponentDescription;
using form::DesignRect;
using form::DesignSize;
using form::FormDescription;

PixelRect Scaled(const DesignRect& rect, unsigned dpi) {
  return {ScaleToDpi(rect.left, dpi), ScaleToDpi(rect.top, dpi), ScaleToDpi(rect.width, dpi),
          ScaleToDpi(rect.height, dpi)};
}

// Places the children of `parent` (-1: the form) in its client area.
void LayOutChildren(const FormDescription& form, int parent, unsigned dpi, DesignSize area,
                    std::vector<PixelRect>& rects) {
  int top = 0;
  int bottom = area.height;
  int client = -1;
  for (int i = 0; i < form.count; ++i) {
    const ComponentDescription& component = form.components[i];
    if (component.parent != parent) continue;
    PixelRect rect = Scaled(component.rect, dpi);
    switch (component.align) {
      case Align::kTop:
        rect = {0, top, area.width, rect.height};
        top += rect.height;
        break;
      case Align::kBottom:
        bottom -= rect.height;
        rect = {0, bottom, area.width, rect.height};
        break;
      case Align::kClient:
        client = i;
        break;
      case Align::kNone:
        break;
    }
    rects[i] = rect;
  }
  if (client >= 0) rects[client] = {0, top, area.width, std::max(0, bottom - top)};
}

// The first place in the Tab order of the component or any of its
// descendants; INT_MAX when none of them ever has the focus.
int FirstTab(const FormDescription& form, int index) {
  int first = form.components[index].tab_order >= 0 ? form.components[index].tab_order : INT_MAX;
  for (int i = index + 1; i < form.count; ++i) {
    if (form.components[i].parent == index) first = std::min(first, FirstTab(form, i));
  }
  return first;
}

void AddInOrder(const FormDescription& form, int parent, std::vector<int>& order) {
  std::vector<int> children;
  for (int i = 0; i < form.count; ++i) {
    if (form.components[i].parent == parent) children.push_back(i);
  }
  std::stable_sort(children.begin(), children.end(),
                   [&](int a, int b) { return FirstTab(form, a) < FirstTab(form, b); });
  for (const int child : children) {
    order.push_back(child);
    AddInOrder(form, child, order);
  }
}

}  // namespace

int ScaleToDpi(int design, unsigned dpi) {
  return static_cast<int>(std::lround(static_cast<double>(design) * dpi / 96.0));
}

std::vector<PixelRect> LayOutForm(const FormDescription& form, unsigned dpi, DesignSize client) {
  std::vector<PixelRect> rects(static_cast<std::size_t>(form.count));
  LayOutChildren(form, -1, dpi, client, rects);
  // A parent comes before its children in the table, so its place is known
  // by the time they are placed.
  for (int i = 0; i < form.count; ++i) {
    LayOutChildren(form, i, dpi, {rects[i].width, rects[i].height}, rects);
  }
  return rects;
}

std::vector<int> CreationOrder(const FormDescription& form) {
  std::vector<int> order;
  AddInOrder(form, -1, order);
  return order;
}

}  // namespace morvane::win32
