// SPDX-License-Identifier: GPL-3.0-or-later
// A run of maps, the same for every front end: each map given runs in turn
// (an output of another map given, or a map given again, does not), the
// mismatches of the whole run are kept, and the exports are written at the
// end. A front end hears of it through a RunListener and keeps what is its
// own: the arguments and exit status, the boxes and dialogs, the drawing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "morvane/failure_text.h"
#include "morvane/file_system.h"
#include "morvane/findings.h"
#include "morvane/mismatch_list.h"
#include "morvane/run_watch.h"
#include "morvane/transfer_street_names.h"

namespace morvane {

// What the user asks of a run.
struct RunRequest {
  // As the user named them: the host's bytes, UTF-8 on Windows.
  std::vector<std::string> maps;
  Mode mode = Mode::kTransfer;
  // The polyline types to complete, in the map's bytes (Windows-1251).
  std::string type_list = kDefaultTypeList;
  Backup backup = Backup::kKeep;
  // The kinds of mismatch shown: the others leave the report and the exports.
  KindMask shown = kAllKinds;
  // Where the run's mismatches go as GPX, and as CSV; empty: nowhere.
  std::string gpx;
  std::string csv;
  // The mismatches are kept for the caller (RunOutcome), as well as for the
  // exports.
  bool keep_mismatches = false;
};

// A file an export would write that the run has for something else.
struct ExportClash {
  enum class With { kMap, kOutput, kBackup, kExport };
  std::string target;  // the export's path
  With with;
  // The map whose file, output or backup it is; for kExport the other
  // export's path.
  std::string other;
};

// The first export among `exports` that is one of the `maps`, an output or
// backup of one, or another of `exports`: judged by the file (a second
// name of it is caught too) and by name where it does not exist yet.
std::optional<ExportClash> FindExportClash(fs::FileSystem& files,
                                           const std::vector<std::string>& maps,
                                           const std::vector<std::string>& exports);

// Where a map stands in the run.
struct MapPlace {
  std::size_t index;  // among the maps that run, from 0
  std::size_t count;  // how many run: with more than one, each report is headed by its map
};

// What a front end hears of a run, in the order it happens.
class RunListener {
 public:
  virtual ~RunListener() = default;

  // The run does not start: an export would overwrite a file of the run.
  virtual void Refused(const ExportClash& clash) = 0;

  enum class Skip { kOutput, kAgain };
  // `map` does not run: it is the output of the map `other` of the run
  // (kOutput), or the same file as `other`, given before it (kAgain).
  virtual void Skipped(const std::string& map, Skip why, const std::string& other) = 0;

  // `map` runs now; its report goes to what this returns, which is let go
  // once the map's pass has ended or failed, before anything else is told.
  virtual std::unique_ptr<Findings> Report(const std::string& map, MapPlace place) = 0;

  // The map's pass reached its end.
  virtual void Ended(const std::string& map, const PassResult& result) {
    (void)map;
    (void)result;
  }

  // A map's pass, or an export, failed: `failure.path` names the file it
  // concerns (the map when nothing else is known).
  virtual void Failed(const FailureText& failure) = 0;

  // An export is written (`path` is the request's gpx or csv); `without` mismatches had no
  // coordinates to put on the map and are not in it.
  virtual void Exported(const std::string& path, std::size_t without) {
    (void)path;
    (void)without;
  }
  // An export is not written, as a map failed; an earlier one stays.
  virtual void NotExported(const std::string& path) { (void)path; }
};

struct RunOutcome {
  bool refused = false;  // an export clashed: nothing was read
  bool failed = false;   // a map, or an export, failed
  bool stopped = false;  // the user stopped it: nothing more was written
  // The maps that ran, how many reached their end, and the mismatches of
  // those, when kept.
  std::vector<std::string> maps;
  std::size_t ended = 0;
  MismatchList mismatches;
  // Summed over the maps that reached their end.
  std::array<std::uint64_t, kNameKinds> by_kind{};
  std::uint64_t added = 0, number_only = 0;
};

// Runs `request` over `files`, watched by `watch` when there is one.
RunOutcome RunMaps(fs::FileSystem& files, const RunRequest& request, RunListener& listener,
                   RunWatch* watch = nullptr);

// Saves the mismatches as a GPX file at `path`, refused as the run's own
// exports are when it is a map of `outcome`, or an output or backup of one.
// Returns the clash, or how many mismatches had no coordinates (and are not
// in the file); throws the failure to write it.
struct GpxSaved {
  std::optional<ExportClash> clash;
  std::size_t without = 0;
};
GpxSaved SaveGpx(fs::FileSystem& files, const std::string& path, const RunOutcome& outcome);

}  // namespace morvane
