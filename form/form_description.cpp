// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_description.h"

#include <cstring>

namespace morvane::form {

#include "Unit1_form.inc"

// A linear search by exact byte comparison: with duplicate names the first index wins, and -1
// means there is no match.
int FindComponent(const FormDescription& form, const char* name) {
  for (int i = 0; i < form.count; ++i) {
    if (std::strcmp(form.components[i].name, name) == 0) return i;
  }
  return -1;
}

}  // namespace morvane::form
