// SPDX-License-Identifier: GPL-3.0-or-later
#include "leftovers.h"

#include <atomic>
#include <cstring>
#include <new>

#include "leftovers_host.h"

namespace morvane::leftovers {
namespace {

// Each place holds a copy of a path, or nothing. The places are only ever
// swapped whole, so a handler that interrupts the program at any point sees
// either a complete path or none, and takes it out for itself before it
// removes the file; the program then leaves that copy alone.
constexpr int kPlaces = 16;
std::atomic<char*> places[kPlaces];
static_assert(std::atomic<char*>::is_always_lock_free, "a signal handler may read the places");

}  // namespace

void Note(const std::string& path) {
  char* const copy = new (std::nothrow) char[path.size() + 1];
  if (copy == nullptr) return;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (auto& place : places) {
    char* empty = nullptr;
    if (place.compare_exchange_strong(empty, copy)) return;
  }
  delete[] copy;
}

void Forget(const std::string& path) noexcept {
  for (auto& place : places) {
    char* noted = place.load();
    if (noted == nullptr || path != noted) continue;
    // Lost to a handler that took it meanwhile: the handler owns it now.
    if (place.compare_exchange_strong(noted, nullptr)) delete[] noted;
    return;
  }
}

void RemoveAll() noexcept {
  for (auto& place : places) {
    // Not freed: inside a signal handler the heap may be half-way changed.
    if (const char* noted = place.exchange(nullptr)) RemoveNoted(noted);
  }
}

}  // namespace morvane::leftovers
