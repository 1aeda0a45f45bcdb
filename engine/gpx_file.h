// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches on the map: a GPX 1.1 file with a waypoint at each
// polyline's first point, named by its address street, and a track of its
// points, which every map editor, GIS and GPS program opens as a layer.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "morvane/code_page.h"
#include "morvane/file_system.h"
#include "morvane/findings.h"
#include "morvane/mismatch_list.h"
#include "pair_kinds.h"

namespace morvane {

// Passes everything the pass finds on to `report`, but the mismatches of
// kinds not `shown`, and keeps each mismatch passed on in `list` (when
// given), decoded by the map's code page, with its kind. Counts every kind.
class KeepingMismatches : public Findings {
 public:
  KeepingMismatches(Findings& report, MismatchList& list) : KeepingMismatches(report, &list) {}
  KeepingMismatches(Findings& report, MismatchList* list, KindMask shown = kAllKinds)
      : report_(report), list_(list), shown_(shown), counter_(kinds_) {}

  void CodePage(std::string_view value) override;
  void Found(const Mismatch& mismatch) override;
  void End(std::uint64_t mismatches, std::string_view output_name) override;

  // Every mismatch found, by kind, shown or not: complete after End.
  const std::array<std::uint64_t, kNameKinds>& by_kind() const { return by_kind_; }
  std::uint64_t hidden() const { return hidden_count_; }

 private:
  // Each kind shown and no list: the kinds only count, and a thread may
  // work them out.
  bool counted_only() const { return shown_ == kAllKinds && list_ == nullptr; }

  Findings& report_;
  MismatchList* list_;
  const KindMask shown_;
  PairKinds kinds_;
  KindCounter counter_;  // with kinds_, when the kinds only count
  std::array<std::uint64_t, kNameKinds> by_kind_{};
  std::uint64_t hidden_count_ = 0;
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
  // The same with the mismatches at `rows` of `list` alone, in their order.
  std::size_t WriteAndClose(const MismatchList& list, std::span<const std::size_t> rows);

 private:
  struct Writer;
  // Every mismatch of `list` when `rows` is null.
  std::size_t Write(const MismatchList& list, const std::span<const std::size_t>* rows);
  std::unique_ptr<Writer> writer_;
};

}  // namespace morvane
