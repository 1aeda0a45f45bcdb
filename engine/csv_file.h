// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches as a table: a CSV file a spreadsheet opens as it is, one
// row a mismatch after a row of headings. UTF-8 with a byte-order mark and
// CR LF, as spreadsheets on Windows expect, and quoted as RFC 4180 has it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "morvane/file_system.h"
#include "morvane/mismatch_list.h"

namespace morvane {

// A text cell as written: a leading "'" when the text begins as a formula
// would (= + - @, a tab or a CR), so that no spreadsheet runs it; then
// quoted when it holds a comma, a quote or a line end.
void AppendCsvText(std::string_view utf8, std::string& row);

// A CSV file, written safely as GpxFile is: into a file beside the target,
// put in its place by WriteAndClose.
class CsvFile {
 public:
  CsvFile();
  ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  void Open(fs::FileSystem& system, const std::string& path);
  // Writes every mismatch of `list` and puts the file in place.
  void WriteAndClose(const MismatchList& list);
  // The same with the mismatches at `rows` of `list` alone, in their order.
  void WriteAndClose(const MismatchList& list, std::span<const std::size_t> rows);

 private:
  struct Writer;
  void Write(const MismatchList& list, const std::span<const std::size_t>* rows);
  std::unique_ptr<Writer> writer_;
};

}  // namespace morvane
