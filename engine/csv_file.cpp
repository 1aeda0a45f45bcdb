// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv_file.h"

#include <vector>

#include "gpx_text.h"
#include "morvane/code_page.h"
#include "text_line_writer.h"

namespace morvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeadings =
    "map,kind,street,label,latitude,longitude,points,coordinates";

// A cell as RFC 4180 has it: quoted, its quotes doubled, when it holds a
// comma, a quote or a line end.
void AppendQuoted(std::string_view text, std::string& row) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += text;
    return;
  }
  row += '"';
  for (const char c : text) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

bool LooksLikeFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// The coordinate list without the blanks the reader keeps at a line's end.
std::string_view TrimmedEnd(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

}  // namespace

void AppendCsvText(std::string_view utf8, std::string& row) {
  if (!LooksLikeFormula(utf8)) return AppendQuoted(utf8, row);
  AppendQuoted("'" + std::string(utf8), row);
}

struct CsvFile::Writer {
  TextLineWriter lines{std::size_t{64} << 10};
  TextDecoder utf8{"65001"};  // makes a map's name well-formed UTF-8
};

CsvFile::CsvFile() : writer_(std::make_unique<Writer>()) {}
CsvFile::~CsvFile() = default;

void CsvFile::Open(fs::FileSystem& system, const std::string& path) {
  writer_->lines.Open(system, path);
}

void CsvFile::WriteAndClose(const MismatchList& list) { Write(list, nullptr); }

void CsvFile::WriteAndClose(const MismatchList& list, std::span<const std::size_t> rows) {
  Write(list, &rows);
}

void CsvFile::Write(const MismatchList& list, const std::span<const std::size_t>* rows) {
  TextLineWriter& out = writer_->lines;
  std::string row(kByteOrderMark);
  row += kHeadings;
  out.WriteLine(row);
  std::vector<GeoPoint> points;
  std::string map;
  const std::size_t count = rows != nullptr ? rows->size() : list.size();
  for (std::size_t i = 0; i < count; ++i) {
    const MismatchList::Entry entry = list[rows != nullptr ? (*rows)[i] : i];
    const std::string_view coordinates = TrimmedEnd(entry.coordinates);
    row.clear();
    map.clear();
    writer_->utf8.AppendUtf8(entry.map, map);
    AppendCsvText(map, row);
    row += ',';
    row += KindKey(entry.kind);
    row += ',';
    AppendCsvText(entry.street, row);
    row += ',';
    AppendCsvText(entry.label, row);
    row += ',';
    // Numbers only where the list reads as points; else empty cells.
    if (ReadPoints(coordinates, points)) {
      row += points[0].lat;
      row += ',';
      row += points[0].lon;
      row += ',';
      row += std::to_string(points.size());
    } else {
      row += ",,";
    }
    row += ',';
    // The map's own text: guarded as a text cell where it does not read.
    AppendCsvText(coordinates, row);
    out.WriteLine(row);
  }
  out.Close();
}

}  // namespace morvane
