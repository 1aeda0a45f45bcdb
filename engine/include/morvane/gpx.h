// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches on the map: a GPX 1.1 file with a waypoint at each
// polyline's first point, named by its address street, and a track of its
// points, which every map editor, GIS and GPS program opens as a layer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/code_page.h"
#include "morvane/file_system.h"
#include "morvane/findings.h"

namespace morvane {

// The mismatches of a run, as a GPX file needs them: street and label as
// the report shows them (UTF-8), where it lies as the map holds it, the
// name of the map. They cost what they hold: their text in blocks that are
// filled, never moved, and a few numbers each.
class MismatchList {
 public:
  struct Entry {
    std::string_view map, street, label, coordinates;
  };

  // The mismatches that follow are the map's called `name`.
  void StartMap(std::string_view name);
  void Add(std::string_view street, std::string_view label, std::string_view coordinates);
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
  };
  // A block is made with its room and never grows past it: growing one big
  // block would copy all that is kept and, for a while, hold it twice.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  std::vector<std::string> blocks_;
  // A deque, for the same reason: it grows in small pieces, never by a copy.
  std::deque<Stored> entries_;
  std::vector<std::string> maps_;
};

// Passes everything the pass finds on to `report` and keeps each mismatch
// in `list`, decoded by the map's code page.
class KeepingMismatches : public Findings {
 public:
  KeepingMismatches(Findings& report, MismatchList& list) : report_(report), list_(list) {}

  void CodePage(std::string_view value) override;
  void Found(const Mismatch& mismatch) override;
  void End(std::uint64_t mismatches, std::string_view output_name) override;

 private:
  Findings& report_;
  MismatchList& list_;
  TextDecoder decoder_;
  std::string street_, label_;  // room kept from one mismatch to the next
};

// A GPX file, written safely: into a file beside the target, put in its
// place by Close, so that a run that fails or is stopped leaves an earlier
// file as it was. Open is the first check that the file can be written.
class GpxFile {
 public:
  GpxFile();
  ~GpxFile();
  GpxFile(const GpxFile&) = delete;
  GpxFile& operator=(const GpxFile&) = delete;

  void Open(fs::FileSystem& system, const std::string& path);
  // Writes every mismatch of `list` and puts the file in place; returns how
  // many had no coordinates to put on the map, which it leaves out.
  std::size_t WriteAndClose(const MismatchList& list);

 private:
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace morvane
