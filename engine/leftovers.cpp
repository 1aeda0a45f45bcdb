// SPDX-License-Identifier: GPL-3.0-or-later
#include "leftovers_notes.h"
#include "morvane/leftovers.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "leftovers_host.h"

namespace morvane::leftovers {
namespace {

// Each place holds the address of a copy of a path, or 0. Only whole values
// are swapped, so a handler that interrupts the program at any point sees a
// complete path or none. A handler claims a path by setting the address's
// low bit, which new[] leaves clear; from then on the copy is never freed
// (a handler may be reading it) and the place is not used again: the
// program is ending.
constexpr int kPlaces = 16;
constexpr std::uintptr_t kClaimed = 1;
std::atomic<std::uintptr_t> places[kPlaces];
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free,
              "a signal handler may read the places");

const char* PathAt(std::uintptr_t value) { return reinterpret_cast<const char*>(value); }

}  // namespace

void Note(const std::string& path) {
  char* const copy = new (std::nothrow) char[path.size() + 1];
  if (copy == nullptr) return;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (auto& place : places) {
    std::uintptr_t empty = 0;
    if (place.compare_exchange_strong(empty, reinterpret_cast<std::uintptr_t>(copy))) return;
  }
  delete[] copy;
}

void Forget(const std::string& path) noexcept {
  for (auto& place : places) {
    std::uintptr_t noted = place.load();
    if (noted == 0 || (noted & kClaimed) != 0 || path != PathAt(noted)) continue;
    // Lost to a handler that claimed it meanwhile: the handler has it now.
    if (place.compare_exchange_strong(noted, 0)) delete[] PathAt(noted);
    return;
  }
}

void RemoveAll() noexcept {
  for (auto& place : places) {
    std::uintptr_t noted = place.load();
    while (noted != 0 && (noted & kClaimed) == 0) {
      if (place.compare_exchange_weak(noted, noted | kClaimed)) {
        RemoveNoted(PathAt(noted));
        break;
      }
    }
  }
}

}  // namespace morvane::leftovers
