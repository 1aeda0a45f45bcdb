// SPDX-License-Identifier: GPL-3.0-or-later
#include "gpx_file.h"
#include "morvane/run_maps.h"

#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>

#include "file.h"
#include "watched_files.h"

namespace morvane {
namespace {

using With = ExportClash::With;

// Each map's place, and its output's and backup's, told once.
struct MapPlaces {
  std::string map, output, backup;
};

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
  for (std::size_t i = 0; i < maps.size(); ++i) outputs.emplace(places[i].output, i);
  std::vector<Plan> plan(maps.size());
  for (std::size_t i = 0; i < maps.size(); ++i) {
    // A second run over a folder's maps would take the first one's outputs for maps.
    if (const auto source = outputs.find(places[i].map); source != outputs.end()) {
      plan[i] = {false, RunListener::Skip::kOutput, source->second};
    } else if (const auto first = running.find(places[i].map); first != running.end()) {
      // Its second run would take the first one's output for an earlier one to keep.
      plan[i] = {false, RunListener::Skip::kAgain, first->second};
    } else {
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
    const std::size_t kept = outcome_.mismatches.size();
    outcome_.maps.push_back(map);
    try {
      const PassResult result = Pass(map, place);
      ++outcome_.ended;
      listener_.Ended(map, result);
      return true;
    } catch (const RunStopped&) {
      outcome_.mismatches.DropFrom(kept);
      outcome_.stopped = true;
      return false;
    } catch (...) {
      // A line longer than memory allows is among them (lines have no
      // length limit): the pass has unwound and removed what it made.
      outcome_.mismatches.DropFrom(kept);
      outcome_.failed = true;
      TellFailure(map);
      return true;
    }
  }

  // Tells the failure being handled; it concerns `file` when it names none.
  void TellFailure(const std::string& file) {
    FailureText failure = DescribeFailure(std::current_exception());
    if (failure.path.empty()) failure.path = file;
    listener_.Failed(failure);
  }

 private:
  PassResult Pass(const std::string& map, MapPlace place) {
    const std::unique_ptr<Findings> report = listener_.Report(map, place);
    std::optional<WatchedFiles> watched;
    if (watch_ != nullptr) watched.emplace(files_, *watch_, map, files_.Examine(map).size);
    fs::FileSystem& files = watched ? static_cast<fs::FileSystem&>(*watched) : files_;
    if (!Keeping()) {
      return TransferStreetNames(files, map, request_.mode, request_.type_list, *report,
                                 request_.backup);
    }
    outcome_.mismatches.StartMap(fs::FileNamePart(map));
    KeepingMismatches keeping(*report, outcome_.mismatches);
    return TransferStreetNames(files, map, request_.mode, request_.type_list, keeping,
                               request_.backup);
  }

  bool Keeping() const { return request_.keep_mismatches || !request_.gpx.empty(); }

  fs::FileSystem& files_;
  const RunRequest& request_;
  RunListener& listener_;
  RunWatch* watch_;
  RunOutcome& outcome_;
};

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

// The GPX file of a run whose maps all went well; one that failed leaves
// an earlier file as it was.
void FinishGpx(GpxFile& gpx, const RunRequest& request, RunListener& listener,
               MapRunner& runner, RunOutcome& outcome) {
  if (outcome.failed) {
    listener.NotExported(request.gpx);
    return;
  }
  try {
    const std::size_t without = gpx.WriteAndClose(outcome.mismatches);
    listener.Exported(request.gpx, without);
  } catch (...) {
    outcome.failed = true;
    runner.TellFailure(request.gpx);
  }
}

}  // namespace

std::optional<ExportClash> FindExportClash(fs::FileSystem& files,
                                           const std::vector<std::string>& maps,
                                           const std::vector<std::string>& exports) {
  const std::vector<MapPlaces> places = PlacesOf(files, maps);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < exports.size(); ++i) {
    const std::string place = fs::PlaceKey(files.Examine(exports[i]));
    if (auto clash = ClashWithMaps(exports[i], place, maps, places)) return clash;
    for (std::size_t j = 0; j < seen.size(); ++j) {
      if (seen[j] == place) return ExportClash{exports[i], With::kExport, exports[j]};
    }
    seen.push_back(place);
  }
  return std::nullopt;
}

RunOutcome RunMaps(fs::FileSystem& files, const RunRequest& request, RunListener& listener,
                   RunWatch* watch) {
  RunOutcome outcome;
  std::vector<std::string> exports;
  if (!request.gpx.empty()) exports.push_back(request.gpx);
  if (const auto clash = FindExportClash(files, request.maps, exports)) {
    outcome.refused = true;
    listener.Refused(*clash);
    return outcome;
  }
  MapRunner runner(files, request, listener, watch, outcome);
  // A GPX file that cannot be written stops the run before any map is read.
  GpxFile gpx;
  if (!request.gpx.empty()) {
    try {
      gpx.Open(files, request.gpx);
    } catch (...) {
      outcome.failed = true;
      runner.TellFailure(request.gpx);
      return outcome;
    }
  }
  const std::vector<Plan> plan = PlanRun(files, request.maps);
  std::size_t count = 0;
  for (const Plan& each : plan) count += each.runs ? 1 : 0;
  for (std::size_t i = 0, index = 0; i < plan.size(); ++i) {
    if (!plan[i].runs) {
      listener.Skipped(request.maps[i], plan[i].why, request.maps[plan[i].other]);
      continue;
    }
    if (!runner.Run(request.maps[i], {index++, count})) return outcome;
  }
  if (!request.gpx.empty()) FinishGpx(gpx, request, listener, runner, outcome);
  return outcome;
}

GpxSaved SaveGpx(fs::FileSystem& files, const std::string& path, const RunOutcome& outcome) {
  GpxSaved saved;
  saved.clash = FindExportClash(files, outcome.maps, {path});
  if (saved.clash) return saved;
  GpxFile gpx;
  gpx.Open(files, path);
  saved.without = gpx.WriteAndClose(outcome.mismatches);
  return saved;
}

}  // namespace morvane
