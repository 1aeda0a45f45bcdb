// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/mismatch_table.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "gpx_text.h"

namespace morvane {
namespace {

// The first point, read as the GPX file reads points: a later point that is
// not one does not hide the first.
bool FirstGeoPoint(std::string_view coordinates, GeoPoint& point) {
  const std::size_t close = coordinates.find(')');
  // With no ")" there is no whole point, and the row counts as having none.
  if (close == std::string_view::npos) return false;
  std::vector<GeoPoint> points;
  if (!ReadPoints(coordinates.substr(0, close + 1), points)) return false;
  point = points.front();
  return true;
}

std::size_t PointCount(std::string_view coordinates) {
  return static_cast<std::size_t>(std::count(coordinates.begin(), coordinates.end(), '('));
}

double Number(std::string_view text) {
  double value = 0;
  // When the text is not a number, from_chars leaves value untouched, so it reads as 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A cell's text on one line of its own column.
void AppendCell(std::string& text, std::string_view cell) {
  // A tab or a line break would end the cell or the row in the copied text, so each becomes a
  // space.
  for (const char c : cell) text += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

template <typename Less>
void StableSort(std::vector<std::uint32_t>& order, bool ascending, Less less) {
  // Descending order swaps the arguments rather than reversing the result, so rows with equal keys
  // keep the order that earlier sorts gave them either way.
  if (ascending) {
    std::stable_sort(order.begin(), order.end(), less);
  } else {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
  }
}

// Sorts by a key made once for each row.
template <typename Key>
void SortByKeys(std::vector<std::uint32_t>& order, bool ascending, const std::vector<Key>& keys) {
  // keys is indexed by list index, the same values that order_ holds, so each compare is two
  // lookups.
  StableSort(order, ascending, [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
}

}  // namespace

// order_ starts as the list order 0, 1, 2 and so on, and shown_ as all of it; kinds are counted
// here once, over every row.
MismatchTable::MismatchTable(const MismatchList& list, bool several_maps) : list_(list) {
  columns_ = {Column::kKind, Column::kStreet, Column::kLabel};
  if (several_maps) columns_.push_back(Column::kMap);
  columns_.push_back(Column::kPoints);
  columns_.push_back(Column::kCoordinates);
  order_.resize(list.size());
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  for (std::size_t i = 0; i < list.size(); ++i) ++kind_count_[Slot(list[i].kind)];
  shown_ = order_;
}

std::string_view MismatchTable::Header(Column column) {
  switch (column) {
    case Column::kKind:
      return "Вид";
    case Column::kStreet:
      return "Улица в адресе";
    case Column::kLabel:
      return "Подпись";
    case Column::kMap:
      return "Карта";
    case Column::kPoints:
      return "Точек";
    case Column::kCoordinates:
      return "Координаты";
  }
  // Reached only for a value outside the listed columns, which gets an empty header.
  return {};
}

std::string MismatchTable::Cell(std::size_t row, Column column) const {
  // row counts in shown_, the sorted and filtered view, and shown_ maps it to the list index.
  const MismatchList::Entry entry = list_[shown_[row]];
  switch (column) {
    case Column::kKind:
      return std::string(KindWords(entry.kind));
    case Column::kStreet:
      return std::string(entry.street);
    case Column::kLabel:
      return std::string(entry.label);
    case Column::kMap:
      return std::string(entry.map);
    case Column::kPoints:
      return std::to_string(PointCount(entry.coordinates));
    case Column::kCoordinates:
      // The Coordinates column shows the first point only, as "lat, lon", or nothing when the row
      // has none.
      return FirstPoint(row);
  }
  return {};
}

std::string MismatchTable::FirstPoint(std::size_t row) const {
  GeoPoint point;
  if (!FirstGeoPoint(list_[shown_[row]].coordinates, point)) return {};
  return std::string(point.lat) + ", " + std::string(point.lon);
}

// Sort rearranges order_, the list indices of every row, and Filter then rebuilds shown_ from it,
// so row numbers handed out earlier may now name other entries.
void MismatchTable::Sort(Column column, bool ascending) {
  switch (column) {
    case Column::kKind: {
      std::vector<NameKind> keys(list_.size());
      for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = list_[i].kind;
      SortByKeys(order_, ascending, keys);
      break;
    }
    case Column::kStreet:
    case Column::kLabel: {
      FoldNames();
      // For entry i, the folded street spans folded_at_[2i] to [2i+1], and the folded label spans
      // [2i+1] to [2i+2]; side picks one of the two.
      const std::size_t side = column == Column::kStreet ? 0 : 1;
      const std::string_view folded(folded_);
      const auto name = [&](std::uint32_t i) {
        const std::size_t at = 2 * std::size_t{i} + side;
        return folded.substr(folded_at_[at], folded_at_[at + 1] - folded_at_[at]);
      };
      StableSort(order_, ascending,
                 [&](std::uint32_t a, std::uint32_t b) { return name(a) < name(b); });
      break;
    }
    case Column::kMap:
      StableSort(order_, ascending,
                 [&](std::uint32_t a, std::uint32_t b) { return list_[a].map < list_[b].map; });
      break;
    case Column::kPoints: {
      std::vector<std::uint32_t> keys(list_.size());
      for (std::size_t i = 0; i < keys.size(); ++i) {
        // The count of "(" in the coordinates, the same number the Points column shows.
        keys[i] = static_cast<std::uint32_t>(PointCount(list_[i].coordinates));
      }
      SortByKeys(order_, ascending, keys);
      break;
    }
    case Column::kCoordinates: {
      // Rows with no point first, as an empty text sorts before others.
      struct Key {
        bool point;
        double lat, lon;
        bool operator<(const Key& other) const {
          // A row without a point is less than any row with one; among points, latitude decides
          // and longitude breaks ties, both as numbers, so "9.5" sorts before "10.1".
          if (point != other.point) return !point;
          return lat != other.lat ? lat < other.lat : lon < other.lon;
        }
      };
      std::vector<Key> keys(list_.size());
      for (std::size_t i = 0; i < keys.size(); ++i) {
        GeoPoint point;
        keys[i] = FirstGeoPoint(list_[i].coordinates, point)
                      ? Key{true, Number(point.lat), Number(point.lon)}
                      : Key{false, 0, 0};
      }
      SortByKeys(order_, ascending, keys);
      break;
    }
  }
  Filter();
}

void MismatchTable::ShowKind(NameKind kind, bool shown) {
  // Hiding a kind leaves order_ as it is; only shown_ is rebuilt.
  kind_shown_[Slot(kind)] = shown;
  Filter();
}

std::string MismatchTable::KindCaption(NameKind kind) const {
  std::string_view words;
  switch (kind) {
    case NameKind::kSame:
      words = "Одинаковы при чтении";
      break;
    case NameKind::kNear:
      words = "Похоже на опечатку";
      break;
    case NameKind::kDifferent:
      words = "Различны";
      break;
  }
  // The caption is the words with KindCount's number in brackets after them, as " (3)".
  return std::string(words) + " (" + std::to_string(KindCount(kind)) + ")";
}

void MismatchTable::Search(std::string_view text) {
  // The query is folded the same way as the names, so matching ignores whatever folding removes;
  // an empty query matches every row and needs no folded names.
  search_ = FoldForSearch(text);
  if (!search_.empty()) FoldNames();
  Filter();
}

std::string MismatchTable::RowsText(std::span<const std::size_t> rows) const {
  // Rows are indices into shown_; sorted and with duplicates removed, they are copied in display
  // order, each once, whatever order they were selected in.
  std::vector<std::size_t> sorted(rows.begin(), rows.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string text;
  const auto line = [&](auto cell) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (c > 0) text += '\t';
      AppendCell(text, cell(columns_[c]));
    }
    text += '\n';
  };
  // A header line comes first, with the same columns as the cells.
  line([](Column column) { return std::string(Header(column)); });
  for (const std::size_t row : sorted) {
    if (row < shown_.size()) line([&](Column column) { return Cell(row, column); });
  }
  return text;
}

void MismatchTable::FoldNames() {
  // Built at most once, on the first sort by name or the first non-empty search; later calls find
  // folded_at_ filled and return.
  if (!folded_at_.empty() || list_.empty()) return;
  // Folded text is mostly as long as the text: room for it made at once
  // spares the copies of a growing string, which held it twice for a while.
  std::size_t size = 0;
  for (std::size_t i = 0; i < list_.size(); ++i) {
    size += list_[i].street.size() + list_[i].label.size();
  }
  folded_.reserve(size + size / 16);
  folded_at_.reserve(2 * list_.size() + 1);
  // With a first street that folds to 4 bytes and a label that folds to 6, folded_at_ begins 0, 4,
  // 10.
  folded_at_.push_back(0);
  for (std::size_t i = 0; i < list_.size(); ++i) {
    const MismatchList::Entry entry = list_[i];
    folded_ += FoldForSearch(entry.street);
    folded_at_.push_back(static_cast<std::uint32_t>(folded_.size()));
    folded_ += FoldForSearch(entry.label);
    folded_at_.push_back(static_cast<std::uint32_t>(folded_.size()));
  }
}

bool MismatchTable::Matches(std::uint32_t index) const {
  // The kind filter comes first, then the query as a substring of the folded street or of the
  // folded label.
  if (!kind_shown_[Slot(list_[index].kind)]) return false;
  if (search_.empty()) return true;
  const std::string_view folded(folded_);
  for (std::size_t at = 2 * std::size_t{index}; at < 2 * std::size_t{index} + 2; ++at) {
    const std::string_view name =
        folded.substr(folded_at_[at], folded_at_[at + 1] - folded_at_[at]);
    if (name.find(search_) != std::string_view::npos) return true;
  }
  return false;
}

void MismatchTable::Filter() {
  shown_.clear();
  // shown_ keeps the order of order_, so the current sort holds after any change of filter.
  for (const std::uint32_t index : order_) {
    if (Matches(index)) shown_.push_back(index);
  }
}

std::string TableTitle(std::string_view shown_map, std::size_t maps) {
  if (maps == 0) return "Несовпадения";
  if (maps == 1) return "Несовпадения: " + std::string(shown_map);
  // The word's form follows the count: 21 takes one form (ones 1), 23 a second (ones 2 to 4), and
  // 25 and 12 the third; a tens value of 11 to 14 overrides the ones, so 112 takes the third form,
  // not the form for 2.
  const std::size_t tens = maps % 100, ones = maps % 10;
  const char* word = (tens >= 11 && tens <= 14) ? "карт"
                     : ones == 1                ? "карта"
                     : (ones >= 2 && ones <= 4) ? "карты"
                                                : "карт";
  return "Несовпадения: " + std::to_string(maps) + " " + word;
}

std::string CopiedText(std::string_view point) { return "Скопировано: " + std::string(point); }

}  // namespace morvane
