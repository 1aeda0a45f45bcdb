// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches a run keeps, for the files it exports and the windows' lists.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/name_kind.h"

namespace morvane {

// The mismatches of a run, as a GPX file needs them: street and label as
// the report shows them (UTF-8), where it lies as the map holds it, the
// name of the map. They cost what they hold: their text in blocks that are
// filled, never moved, and a few numbers each.
class MismatchList {
 public:
  struct Entry {
    std::string_view map, street, label, coordinates;
    NameKind kind = NameKind::kDifferent;
  };

  // The mismatches that follow are the map's called `name`.
  void StartMap(std::string_view name);
  void Add(std::string_view street, std::string_view label, std::string_view coordinates,
           NameKind kind = NameKind::kDifferent);
  // Gives back the room growing left over: for a list kept after its run.
  void Shrink();
  // Forgets the mismatches from the `size`-th on: those of a map that failed.
  void DropFrom(std::size_t size);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Entry operator[](std::size_t index) const;

 private:
  struct Stored {
    std::uint32_t block, street;  // where its text starts; the rest follow
    std::uint32_t street_size, label_size, coordinates_size;
    std::uint32_t map;  // index in maps_
    NameKind kind;
  };
  // A block is made with its room and never grows past it: growing one big
  // block would copy all that is kept and, for a while, hold it twice.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  std::vector<std::string> blocks_;
  // A deque, for the same reason: it grows in small pieces, never by a copy.
  std::deque<Stored> entries_;
  std::vector<std::string> maps_;
};

}  // namespace morvane
