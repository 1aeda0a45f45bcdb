// SPDX-License-Identifier: GPL-3.0-or-later
// What the form description asks of both windows, for their tests: where
// each component stands at 96 dpi in a form of a given client size, and the
// order Tab moves the focus in.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "form_description.h"

namespace morvane::testing {

struct DesignPlace {
  int left, top, width, height;
};

// By index in the form's table: the form's own components stacked in its
// layout, from the top edge, to the bottom edge in the order of the form,
// and the filling one between them; the others at their design place.
inline std::vector<DesignPlace> DesignPlaces(const form::FormDescription& form,
                                             form::DesignSize client) {
  int tops = 0, bottoms = 0;
  for (int i = 0; i < form.count; ++i) {
    const form::ComponentDescription& component = form.components[i];
    if (component.align == form::Align::kTop) tops += component.rect.height;
    if (component.align == form::Align::kBottom) bottoms += component.rect.height;
  }
  std::vector<DesignPlace> places;
  int top = 0, bottom = client.height - bottoms;
  for (int i = 0; i < form.count; ++i) {
    const form::DesignRect& rect = form.components[i].rect;
    switch (form.components[i].align) {
      case form::Align::kNone:
        places.push_back({rect.left, rect.top, rect.width, rect.height});
        break;
      case form::Align::kTop:
        places.push_back({0, top, client.width, rect.height});
        top += rect.height;
        break;
      case form::Align::kBottom:
        places.push_back({0, bottom, client.width, rect.height});
        bottom += rect.height;
        break;
      case form::Align::kClient:
        places.push_back({0, tops, client.width, std::max(0, client.height - tops - bottoms)});
        break;
    }
  }
  return places;
}

// The names of the components that take the focus, in the form's Tab order.
inline std::vector<std::string> DesignTabOrder(const form::FormDescription& form) {
  std::vector<std::pair<int, std::string>> stops;
  for (int i = 0; i < form.count; ++i) {
    if (form.components[i].tab_order >= 0)
      stops.emplace_back(form.components[i].tab_order, form.components[i].name);
  }
  std::sort(stops.begin(), stops.end());
  std::vector<std::string> names;
  for (const auto& stop : stops) names.push_back(stop.second);
  return names;
}

}  // namespace morvane::testing
