// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches on the map: a GPX 1.1 file with a waypoint at each
// polyline's first point, named by its address street, and a track of its
// points, which every map editor, GIS and GPS program opens as a layer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "morvane/code_page.h"
#include "morvane/file_system.h"
#include "morvane/findings.h"
#include "morvane/mismatch_list.h"

namespace morvane {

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
