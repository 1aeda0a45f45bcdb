// SPDX-License-Identifier: GPL-3.0-or-later
// The last run's mismatches as a table a window draws: its columns and the
// text of each cell, sorting, the filters by kind and by text, and the text
// a copy gives. It reads the kept mismatches where they are, holding only
// the order of the rows and, once a search or a sort by name asks for it,
// the names folded. Texts are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/mismatch_list.h"
#include "morvane/name_kind.h"

namespace morvane {

class MismatchTable {
 public:
  enum class Column { kKind, kStreet, kLabel, kMap, kPoints, kCoordinates };

  // `list` must outlive the table. The map column is shown when the run had
  // `several_maps`.
  MismatchTable(const MismatchList& list, bool several_maps);

  // The columns shown, left to right, and their headers.
  const std::vector<Column>& Columns() const { return columns_; }
  static std::string_view Header(Column column);

  // The rows shown, after filters, in their order.
  std::size_t RowCount() const { return shown_.size(); }
  // The row's index in the mismatch list: for saving the rows shown.
  std::uint32_t Index(std::size_t row) const { return shown_[row]; }
  std::span<const std::uint32_t> Shown() const { return shown_; }

  // A cell's text. The map is its name as the run was given it; the points
  // are how many the line has; the coordinates are its first point.
  std::string Cell(std::size_t row, Column column) const;

  // The row's first point as "LAT, LON", the map editor's "go to" form;
  // empty when its coordinates are not a point.
  std::string FirstPoint(std::size_t row) const;

  // Sorts all rows by the column; rows that tie keep their order. Names sort
  // by their folded text, the kind from the same names to the different
  // ones, coordinates by latitude and then longitude.
  void Sort(Column column, bool ascending);

  // Shows or hides the rows of a kind; all are shown at first.
  void ShowKind(NameKind kind, bool shown);
  bool KindShown(NameKind kind) const { return kind_shown_[Slot(kind)]; }
  // How many rows of the kind there are, shown or not.
  std::size_t KindCount(NameKind kind) const { return kind_count_[Slot(kind)]; }
  // A kind filter's caption with its count: "Различны (12)".
  std::string KindCaption(NameKind kind) const;

  // Keeps the rows where the street or the label contains `text`, case
  // folded as the kinds fold it; an empty text keeps all.
  void Search(std::string_view text);

  // The rows at `rows` (positions among those shown, in any order), in the
  // order shown, as tab-separated text under a header row: what a
  // spreadsheet reads as columns.
  std::string RowsText(std::span<const std::size_t> rows) const;

 private:
  static std::size_t Slot(NameKind kind) { return static_cast<std::size_t>(kind); }
  void FoldNames();
  bool Matches(std::uint32_t index) const;
  void Filter();

  const MismatchList& list_;
  std::vector<Column> columns_;
  std::vector<std::uint32_t> order_;  // every row, sorted
  std::vector<std::uint32_t> shown_;  // those of order_ the filters keep
  std::array<bool, 3> kind_shown_{true, true, true};
  std::array<std::size_t, 3> kind_count_{};
  std::string search_;  // folded
  // Each row's street and label folded, one after the other, made once.
  std::string folded_;
  std::vector<std::uint32_t> folded_at_;  // row i: street at [2i], label at [2i + 1]
};

// The list's window title: the map's name, or how many maps ran; no name
// with none.
std::string TableTitle(std::string_view shown_map, std::size_t maps);

// The status line's text once a first point is copied.
std::string CopiedText(std::string_view point);

}  // namespace morvane
