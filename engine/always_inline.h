// SPDX-License-Identifier: GPL-3.0-or-later
// For the few functions in the inner loops that must be inlined: a call per
// line or per block would cost as much as the work. The project builds with
// GCC and Clang only.
#pragma once

#define MORVANE_INLINE [[gnu::always_inline]] inline

// The same for a lambda, written after its parameters.
#define MORVANE_INLINE_LAMBDA __attribute__((always_inline))
