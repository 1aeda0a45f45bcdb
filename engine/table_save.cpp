// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/table_save.h"

#include <exception>
#include <optional>
#include <vector>

#include "csv_file.h"
#include "gpx_file.h"

namespace morvane {
namespace {

// Saves with `write`, which returns how many rows had no coordinates to
// write, unless the file is one of the run's; the outcome in its box.
template <typename Write>
void SaveRows(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
              std::string_view format, WindowShell& shell, Write write) {
  std::optional<ExportClash> clash;
  std::size_t without = 0;
  try {
    clash = FindExportClash(files, run.maps, {path});
    if (!clash) without = write();
  } catch (...) {
    shell.ShowError(FailureBoxText(DescribeFailure(std::current_exception(), path), shell));
    return;
  }
  if (clash) {
    shell.ShowError(ClashBoxText(*clash, format, shell));
  } else if (without > 0) {
    // The file holds fewer points than the list has rows: say why.
    shell.ShowInformation("Несовпадений без координат, не записанных в GPX: " +
                          std::to_string(without));
  }
}

std::vector<std::size_t> Rows(std::span<const std::uint32_t> rows) {
  return {rows.begin(), rows.end()};
}

}  // namespace

void SaveRowsGpxFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                           std::span<const std::uint32_t> rows, WindowShell& shell) {
  SaveRows(files, path, run, "GPX", shell, [&] {
    GpxFile gpx;
    gpx.Open(files, path);
    return gpx.WriteAndClose(run.mismatches, Rows(rows));
  });
}

void SaveRowsCsvFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                           std::span<const std::uint32_t> rows, WindowShell& shell) {
  SaveRows(files, path, run, "CSV", shell, [&] {
    CsvFile csv;
    csv.Open(files, path);
    csv.WriteAndClose(run.mismatches, Rows(rows));
    return std::size_t{0};
  });
}

}  // namespace morvane
