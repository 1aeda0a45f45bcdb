// SPDX-License-Identifier: GPL-3.0-or-later
// For the few functions in the inner loops that must be inlined: a call per
// line or per block would cost as much as the work.
#pragma once

#if defined(__GNUC__)
#define MORVANE_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define MORVANE_INLINE __forceinline
#else
#define MORVANE_INLINE inline
#endif

// The same for a lambda, written after its parameters.
#if defined(__GNUC__)
#define MORVANE_INLINE_LAMBDA __attribute__((always_inline))
#else
#define MORVANE_INLINE_LAMBDA
#endif
