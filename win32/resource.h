// SPDX-License-Identifier: GPL-3.0-or-later
// Resource numbers shared by morvane.rc and the code that loads them.
#pragma once

// The program's icon: the first icon in the file, so Explorer shows it too.
#define MORVANE_ICON 1
