// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/mismatch_list.h"

#include <algorithm>

namespace morvane {

void MismatchList::StartMap(std::string_view name) { maps_.emplace_back(name); }

void MismatchList::Add(std::string_view street, std::string_view label,
                       std::string_view coordinates, NameKind kind) {
  // An entry added before any StartMap is given an unnamed map, so the map index stored below
  // always has a slot in maps_.
  if (maps_.empty()) maps_.emplace_back();
  const std::size_t size = street.size() + label.size() + coordinates.size();
  // Text goes into the last block while its reserved room lasts; otherwise a new block gets room
  // for kBlockSize, or for the whole entry when it is longer, so an entry's three parts always lie
  // in one block.
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
    blocks_.emplace_back().reserve(std::max(kBlockSize, size));
  }
  std::string& block = blocks_.back();
  entries_.push_back(
      {static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size()),
       static_cast<std::uint32_t>(street.size()), static_cast<std::uint32_t>(label.size()),
       static_cast<std::uint32_t>(coordinates.size()), static_cast<std::uint32_t>(maps_.size() - 1),
       kind});
  block += street;
  block += label;
  block += coordinates;
}

void MismatchList::DropFrom(std::size_t size) {
  // Only the index entries go; the text they pointed to stays in its block.
  if (size < entries_.size()) entries_.resize(size);
}

void MismatchList::Shrink() {
  // Only the last block can hold spare room; after this, an Add with any text will likely open a
  // new block.
  if (!blocks_.empty()) blocks_.back().shrink_to_fit();
  entries_.shrink_to_fit();
}

MismatchList::Entry MismatchList::operator[](std::size_t index) const {
  const Stored& stored = entries_[index];
  const std::string_view text(blocks_[stored.block]);
  // The three parts lie back to back: a 5-byte street at offset 100 with a 4-byte label puts the
  // label at 105 and the coordinates at 109.
  const std::size_t label = stored.street + stored.street_size;
  const std::size_t coordinates = label + stored.label_size;
  return {maps_[stored.map], text.substr(stored.street, stored.street_size),
          text.substr(label, stored.label_size), text.substr(coordinates, stored.coordinates_size),
          stored.kind};
}

}  // namespace morvane
