// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/table_save.h"

#include <vector>

namespace morvane {
namespace {

// The run with only the mismatches at `rows`: what the writers of the whole
// run's mismatches take. The copy lives for one save.
RunOutcome RowsOf(const RunOutcome& run, std::span<const std::uint32_t> rows) {
  RunOutcome part;
  part.maps = run.maps;
  part.ended = run.ended;
  std::string_view map;
  for (const std::uint32_t row : rows) {
    const MismatchList::Entry entry = run.mismatches[row];
    if (part.mismatches.empty() || entry.map != map) {
      map = entry.map;
      part.mismatches.StartMap(map);
    }
    part.mismatches.Add(entry.street, entry.label, entry.coordinates, entry.kind);
  }
  return part;
}

}  // namespace

void SaveRowsGpxFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                           std::span<const std::uint32_t> rows, WindowShell& shell) {
  SaveGpxFromWindow(files, path, RowsOf(run, rows), shell);
}

void SaveRowsCsvFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                           std::span<const std::uint32_t> rows, WindowShell& shell) {
  const std::vector<std::size_t> indexes(rows.begin(), rows.end());
  SaveCsvFromWindow(files, path, run, indexes, shell);
}

}  // namespace morvane
