// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/run_maps.h"

#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>

#include "csv_file.h"
#include "file.h"
#include "gpx_file.h"
#include "map_folders.h"
#include "watched_files.h"

namespace morvane {
namespace {

using With = ExportClash::With;

// Each map's place, and its output's and backup's, told once.
struct MapPlaces {
  std::string map, output, backup;
};

// Each path is compared by the PlaceKey of what Examine finds, so two spellings of one place give
// equal strings.
std::vector<MapPlaces> PlacesOf(fs::FileSystem& files, const std::vector<std::string>& maps) {
  std::vector<MapPlaces> places;
  places.reserve(maps.size());
  for (const std::string& map : maps) {
    const std::string output = OutputPathFor(map);
    places.push_back({fs::PlaceKey(files.Examine(map)), fs::PlaceKey(files.Examine(output)),
                      fs::PlaceKey(files.Examine(BackupPathFor(output)))});
  }
  return places;
}

// What becomes of each map: it runs, or it is skipped for a reason.
struct Plan {
  bool runs = true;
  RunListener::Skip why = RunListener::Skip::kOutput;
  std::size_t other = 0;  // the map it is the output of, or the same file as
};

std::vector<Plan> PlanRun(fs::FileSystem& files, const std::vector<std::string>& maps) {
  const std::vector<MapPlaces> places = PlacesOf(files, maps);
  std::unordered_map<std::string, std::size_t> outputs, running;
  // For an output place shared by two maps, `emplace` keeps the first map.
  for (std::size_t i = 0; i < maps.size(); ++i) outputs.emplace(places[i].output, i);
  std::vector<Plan> plan(maps.size());
  // Suppose map 2's place equals map 0's output: map 2 is skipped with kOutput and `other` 0.
  // Suppose maps 1 and 3 share a place: map 3 gets kAgain with `other` 1. The output test comes
  // first, so a map that is both is told as an output.
  for (std::size_t i = 0; i < maps.size(); ++i) {
    // A second run over a folder's maps would take the first one's outputs for maps.
    if (const auto source = outputs.find(places[i].map); source != outputs.end()) {
      plan[i] = {false, RunListener::Skip::kOutput, source->second};
    } else if (const auto first = running.find(places[i].map); first != running.end()) {
      // Its second run would take the first one's output for an earlier one to keep.
      plan[i] = {false, RunListener::Skip::kAgain, first->second};
    } else {
      // Only maps that run are entered here, so a repeat always points at the first one that runs.
      running.emplace(places[i].map, i);
    }
  }
  return plan;
}

class MapRunner {
 public:
  MapRunner(fs::FileSystem& files, const RunRequest& request, RunListener& listener,
            RunWatch* watch, RunOutcome& outcome)
      : files_(files), request_(request), listener_(listener), watch_(watch), outcome_(outcome) {}

  // Runs one map; false when the user stopped it.
  bool Run(const std::string& map, MapPlace place) {
    // The count before this map, so that a stopped or failed pass drops exactly the mismatches it
    // added.
    const std::size_t kept = outcome_.mismatches.size();
    // Listed even when the pass later fails or is stopped; SaveGpx checks clashes against all of
    // these.
    outcome_.maps.push_back(map);
    try {
      const PassResult result = Pass(map, place);
      ++outcome_.ended;
      outcome_.summary.push_back({map, true, result, {}});
      for (std::size_t k = 0; k < kNameKinds; ++k) outcome_.by_kind[k] += result.by_kind[k];
      outcome_.added += result.added;
      outcome_.number_only += result.number_only;
      listener_.Ended(map, result);
      return true;
    } catch (const RunStopped&) {
      outcome_.mismatches.DropFrom(kept);
      outcome_.stopped = true;
      // False makes RunFound return at once: later maps do not run and exports are not written.
      return false;
    } catch (...) {
      // A line longer than memory allows is among them (lines have no
      // length limit): the pass has unwound and removed what it made.
      outcome_.mismatches.DropFrom(kept);
      outcome_.failed = true;
      outcome_.summary.push_back({map, false, {}, TellFailure(map)});
      // A failed map does not stop the run, but the failure marks the outcome. That later makes
      // Finish report exports as not written.
      return true;
    }
  }

  // Tells the failure being handled, and returns it; it concerns `file`
  // when it names none.
  FailureText TellFailure(const std::string& file) {
    // Uses `std::current_exception`, so it must be called from inside a catch handler.
    FailureText failure = DescribeFailure(std::current_exception(), file);
    listener_.Failed(failure);
    return failure;
  }

 private:
  PassResult Pass(const std::string& map, MapPlace place) {
    const std::unique_ptr<Findings> report = listener_.Report(map, place);
    std::optional<WatchedFiles> watched;
    // Built only when there is a watch, and it lives for the whole pass; its destructor ends the
    // watch.
    if (watch_ != nullptr) watched.emplace(files_, *watch_, map, files_.Examine(map).size);
    fs::FileSystem& files = watched ? static_cast<fs::FileSystem&>(*watched) : files_;
    MismatchList* list = nullptr;
    // Mismatches are kept when asked for, or when an export needs them.
    if (Keeping()) {
      outcome_.mismatches.StartMap(fs::FileNamePart(map));
      list = &outcome_.mismatches;
    }
    KeepingMismatches keeping(*report, list, request_.shown);
    PassResult result = TransferStreetNames(files, map, request_.mode, request_.type_list, keeping,
                                            request_.backup);
    // The counts by kind and the hidden mismatches come from the keeping wrapper and replace the
    // pass's own.
    result.by_kind = keeping.by_kind();
    result.hidden = keeping.hidden();
    return result;
  }

  bool Keeping() const {
    return request_.keep_mismatches || !request_.gpx.empty() || !request_.csv.empty();
  }

  fs::FileSystem& files_;
  const RunRequest& request_;
  RunListener& listener_;
  RunWatch* watch_;
  RunOutcome& outcome_;
};

// The first map whose map, output or backup place matches wins; within one map, it is tested in
// that order.
std::optional<ExportClash> ClashWithMaps(const std::string& target, const std::string& place,
                                         const std::vector<std::string>& maps,
                                         const std::vector<MapPlaces>& places) {
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (place == places[i].map) return ExportClash{target, With::kMap, maps[i]};
    if (place == places[i].output) return ExportClash{target, With::kOutput, maps[i]};
    if (place == places[i].backup) return ExportClash{target, With::kBackup, maps[i]};
  }
  return std::nullopt;
}

// The exports of a run, opened before any map is read: one that cannot be
// written stops the run there.
struct Exports {
  GpxFile gpx;
  CsvFile csv;

  bool Open(fs::FileSystem& files, const RunRequest& request, MapRunner& runner) {
    // Follows the file being opened, so that a failure names the right export.
    const std::string* opening = &request.gpx;
    try {
      if (!request.gpx.empty()) gpx.Open(files, request.gpx);
      opening = &request.csv;
      if (!request.csv.empty()) csv.Open(files, request.csv);
      return true;
    } catch (...) {
      runner.TellFailure(*opening);
      return false;
    }
  }

  // Writes them when all maps went well; a run that failed leaves earlier
  // files as they were.
  void Finish(const RunRequest& request, RunListener& listener, MapRunner& runner,
              RunOutcome& outcome) {
    // Taken before either export is written, so a failing GPX write does not turn the CSV into
    // "not exported"; each export is tried on its own.
    const bool map_failed = outcome.failed;  // not one export that failed
    if (!request.gpx.empty()) {
      Write(request.gpx, map_failed, listener, runner, outcome,
            [&] { return gpx.WriteAndClose(outcome.mismatches); });
    }
    if (!request.csv.empty()) {
      Write(request.csv, map_failed, listener, runner, outcome, [&] {
        csv.WriteAndClose(outcome.mismatches);
        // The CSV gives no count, so 0 fits the shape of Exported.
        return std::size_t{0};
      });
    }
  }

 private:
  template <class Writing>
  static void Write(const std::string& path, bool map_failed, RunListener& listener,
                    MapRunner& runner, RunOutcome& outcome, Writing writing) {
    if (map_failed) {
      listener.NotExported(path);
      return;
    }
    try {
      listener.Exported(path, writing());
    } catch (...) {
      outcome.failed = true;
      runner.TellFailure(path);
    }
  }
};

}  // namespace

std::optional<ExportClash> FindExportClash(fs::FileSystem& files,
                                           const std::vector<std::string>& maps,
                                           const std::vector<std::string>& exports) {
  const std::vector<MapPlaces> places = PlacesOf(files, maps);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < exports.size(); ++i) {
    const std::string place = fs::PlaceKey(files.Examine(exports[i]));
    if (auto clash = ClashWithMaps(exports[i], place, maps, places)) return clash;
    // Each export is checked against the maps first, then against the earlier exports. A CSV at
    // the GPX's place gives kExport, naming the CSV and then the GPX.
    for (std::size_t j = 0; j < seen.size(); ++j) {
      if (seen[j] == place) return ExportClash{exports[i], With::kExport, exports[j]};
    }
    seen.push_back(place);
  }
  return std::nullopt;
}

namespace {

RunOutcome RunFound(fs::FileSystem& files, const RunRequest& request, const MapsFound& found,
                    RunListener& listener, RunWatch* watch) {
  RunOutcome outcome;
  std::vector<std::string> exports;
  if (!request.gpx.empty()) exports.push_back(request.gpx);
  if (!request.csv.empty()) exports.push_back(request.csv);
  // A clash refuses the run before anything is reported or opened; RunMaps then does not call
  // Finished.
  if (const auto clash = FindExportClash(files, found.maps, exports)) {
    outcome.refused = true;
    listener.Refused(*clash);
    return outcome;
  }
  for (const FailureText& failure : found.failures) listener.Failed(failure);
  // Failures from finding the maps count as failures of the run, so the exports will not be
  // written.
  outcome.failed = !found.failures.empty();
  MapRunner runner(files, request, listener, watch, outcome);
  Exports exported;
  if (!exported.Open(files, request, runner)) {
    outcome.failed = true;
    return outcome;
  }
  const std::vector<Plan> plan = PlanRun(files, found.maps);
  std::size_t count = 0;
  // Only maps that run are counted, so for run, skip, run the places are {0,2} and {1,2}.
  for (const Plan& each : plan) count += each.runs ? 1 : 0;
  for (std::size_t i = 0, index = 0; i < plan.size(); ++i) {
    if (!plan[i].runs) {
      listener.Skipped(found.maps[i], plan[i].why, found.maps[plan[i].other]);
      continue;
    }
    // A stop returns before Finish, so nothing is exported.
    if (!runner.Run(found.maps[i], {index++, count})) return outcome;
  }
  exported.Finish(request, listener, runner, outcome);
  return outcome;
}

}  // namespace

RunOutcome RunMaps(fs::FileSystem& files, const RunRequest& request, RunListener& listener,
                   RunWatch* watch) {
  RunOutcome outcome = RunFound(files, request, FindMaps(files, request.maps), listener, watch);
  if (!outcome.refused) listener.Finished(outcome);
  return outcome;
}

GpxSaved SaveGpx(fs::FileSystem& files, const std::string& path, const RunOutcome& outcome) {
  GpxSaved saved;
  // `outcome.maps` holds every map that started, including those that failed or were stopped.
  saved.clash = FindExportClash(files, outcome.maps, {path});
  if (saved.clash) return saved;
  GpxFile gpx;
  gpx.Open(files, path);
  saved.without = gpx.WriteAndClose(outcome.mismatches);
  return saved;
}

}  // namespace morvane
