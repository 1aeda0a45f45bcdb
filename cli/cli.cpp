// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "cli_seams.h"
#include "console.h"
#include "morvane/report_text.h"
#include "morvane/run_log.h"
#include "morvane/run_maps.h"
#include "morvane/transfer_street_names.h"

#ifdef _WIN32
#include "wildcards.h"
#endif

#ifndef MORVANE_VERSION
// Stands in when the build defines no MORVANE_VERSION, so that --version still prints a word after
// the program name.
#define MORVANE_VERSION "unknown"
#endif

namespace morvane {
namespace {

// The first literal is made a std::string so that the + chain joins text instead of doing pointer
// arithmetic, and the help text follows kDefaultTypeList wherever that is set.
std::string Usage() {
  return std::string(
             "usage: morvane-cli [--scan] [--types LIST] [--raw] [--quiet] [--show KINDS]\n"
             "                   [--gpx FILE] [--csv FILE] [--no-backup] MAP...\n"
             "\n"
             "Lists every polyline of MAP whose address street (StreetDesc=) differs from\n"
             "its label (Label=) and writes MAP_out.mp, in which every polyline of a listed\n"
             "type that has a label but no address street gains one holding the label\n"
             "without its display codes; a label that is only codes and a road number\n"
             "gives none.\n"
             "An earlier MAP_out.mp it replaces is kept as MAP_out.mp.bak; one that holds\n"
             "the new content already stays as it is, with its backup.\n"
             "A gzip-compressed map is read as one whatever its name; for MAP.gz the\n"
             "output is MAP_out.mp.gz, gzip-compressed as well.\n"
             "Several maps are done one after the other, each report under a line\n"
             "\"==> MAP <==\"; a map that fails does not stop the others, and a map that\n"
             "is the output of another map of the run, or given again, is skipped.\n"
             "A MAP that is a folder stands for every map in it and below it (*.mp and\n"
             "*.mp.gz in any case, not outputs), each folder's in name order. A run of\n"
             "several maps ends with a summary of each on standard error.\n"
             "\n"
             "  --scan        only list the mismatches; write no file\n"
             "  --types LIST  polyline types to complete; a type counts when it occurs\n"
             "                anywhere in LIST; the default is\n"
             "                \"") +
         kDefaultTypeList +
         "\"\n"
         "  --raw         print the report in the bytes the map holds, the tool's own\n"
         "                words in Windows-1251, instead of UTF-8\n"
         "  --quiet       show no progress line while a large map is read\n"
         "  --show KINDS  list only the mismatches of these kinds, a comma list of\n"
         "                same (the same name written otherwise), near (likely a\n"
         "                typo) and different; the default is all three. The others\n"
         "                are counted on a line of their own and left out of the\n"
         "                GPX and CSV files\n"
         "  --gpx FILE    also write every mismatch shown of every MAP to FILE, a GPX\n"
         "                file: a waypoint at each polyline's first point, named by its\n"
         "                address street, and a track of its points, with its kind\n"
         "  --csv FILE    also write every mismatch shown to FILE, a CSV table: map,\n"
         "                kind, street, label, the first point's latitude and\n"
         "                longitude, the number of points and the coordinates\n"
         "  --no-backup   keep no MAP_out.mp.bak of an earlier output\n"
         "  --help        show this text\n"
         "  --version     show the version\n"
         "\n"
         "At the end, standard error counts the mismatches by kind and the addresses\n"
         "added.\n"
         "\n"
         "Exit status: 0 done, 1 a file operation failed (on any map), 2 bad usage.\n";
}

// What GNU tools print after their version.
constexpr const char* kLicence =
    "Copyright (C) 2026 The Morvane developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Only `request` reaches RunMaps; `raw` and `quiet` are read here, to pick the report class and to
// leave out the progress line.
struct Options {
  RunRequest request;
  bool raw = false;
  bool quiet = false;
};

// Where the report goes: standard output, after the progress line on the
// terminal is erased.
class ReportOut {
 public:
  // `progress` is null unless a progress line exists and standard output shares its terminal; then
  // the report lines are printed with nothing to erase.
  ReportOut(const Stream& out, ProgressLine* progress) : out_(out), progress_(progress) {}
  void Print(std::string_view line) {
    // Erasing first keeps a report line from being written into the middle of the progress line on
    // a shared terminal.
    if (progress_ != nullptr) progress_->Erase();
    WriteLine(out_.file, line, out_.console);
  }
  // The run log's bytes as they stand, whatever the console.
  void PrintBytes(std::string_view line) {
    if (progress_ != nullptr) progress_->Erase();
    // Passing false as the console flag writes the bytes as they are, even on a Windows console,
    // so --raw keeps the map's own code page.
    WriteLine(out_.file, line, false);
  }

 private:
  Stream out_;
  ProgressLine* progress_;
};

// --raw: each line of the run log as the pass finds it, so a failure keeps
// what came before.
class RawReport : public RunLog {
 public:
  // Holds a reference to the listener's ReportOut, so the listener must outlive every report it
  // hands out.
  explicit RawReport(ReportOut& out) : out_(out) {}
  void Append(std::string_view line) override { out_.PrintBytes(line); }

 private:
  ReportOut& out_;
};

// The report in UTF-8, the map's text decoded by its code page. A code page
// not known is told once a run on standard error.
class ShownReport : public ReportText {
 public:
  // `told` is the listener's set and is shared by the reports of every map, so a code page is told
  // once a run and not once a map.
  ShownReport(ReportOut& out, const Stream& err, std::string map, std::set<std::string>& told)
      : out_(out), err_(err), map_(std::move(map)), told_(told) {}

 protected:
  void Line(std::string_view utf8) override { out_.Print(utf8); }
  void UnknownCodePage(std::string_view value) override {
    // emplace gives false when the value is already in the set. If maps A and B both name the same
    // unknown code page, only A gets the line.
    if (!told_.emplace(value).second) return;
    WriteLine(err_.file,
              "morvane-cli: " + map_ + ": code page " + std::string(value) +
                  " is not known; its text is shown as Windows-1251",
              err_.console);
  }

 private:
  ReportOut& out_;
  const Stream& err_;
  std::string map_;
  std::set<std::string>& told_;
};

// A usage error: one line, and where to read more, as GNU tools say it.
int UsageError(const Stream& err, const std::string& problem) {
  // Returns kCliUsage (2), so callers can return the result directly as the exit status.
  WriteLine(err.file, "morvane-cli: " + problem, err.console);
  WriteLine(err.file, "Try 'morvane-cli --help'.", err.console);
  return kCliUsage;
}

// Fills `options`; returns an exit status when the run ends here.
std::optional<int> Parse(const std::vector<std::string>& args, Options& options, std::FILE* out,
                         const Stream& err) {
  RunRequest& request = options.request;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An argument is a map when it comes after "--", is shorter than two characters (a lone "-"
    // included), or does not start with '-'.
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      request.maps.push_back(arg);
    } else if (arg == "--") {
      // Everything after "--" is a map, even a name such as "--scan".
      options_done = true;
    } else if (arg == "--help") {
      // Help ends the parse at once with status 0, so the arguments after it are not checked.
      std::fputs(Usage().c_str(), out);
      return kCliOk;
    } else if (arg == "--version") {
      std::fprintf(out, "morvane-cli %s\n%s", MORVANE_VERSION, kLicence);
      return kCliOk;
    } else if (arg == "--scan") {
      request.mode = Mode::kScanOnly;
    } else if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--no-backup") {
      request.backup = Backup::kNone;
    } else if (arg == "--types") {
      // ++i takes the next argument as the value; when there is none, it is a usage error. An
      // empty type list is accepted here, unlike an empty file name for --csv or --gpx.
      if (++i == args.size()) return UsageError(err, "--types needs a list");
      request.type_list = args[i];
    } else if (arg == "--show") {
      if (++i == args.size()) return UsageError(err, "--show needs a list of kinds");
      // ParseKindKeys gives no value for a list it cannot read, and that is reported with the list
      // quoted back.
      const std::optional<KindMask> shown = ParseKindKeys(args[i]);
      if (!shown) {
        return UsageError(
            err, "--show takes a comma list of same, near and different, not '" + args[i] + "'");
      }
      request.shown = *shown;
    } else if (arg == "--csv") {
      if (++i == args.size() || args[i].empty()) return UsageError(err, "--csv needs a file");
      request.csv = args[i];
    } else if (arg == "--gpx") {
      if (++i == args.size() || args[i].empty()) return UsageError(err, "--gpx needs a file");
      request.gpx = args[i];
    } else {
      // Any other argument of two or more characters that starts with '-', such as "-s", is
      // refused.
      return UsageError(err, "unknown option " + arg);
    }
  }
  // This is checked only after the loop, so "morvane-cli --scan" alone ends here with status 2.
  if (request.maps.empty()) return UsageError(err, "no MAP given");
  return std::nullopt;
}

// The maps a pattern stands for (Windows' shells leave that to the program);
// one that matches none is told, and the others run all the same.
bool ExpandPatterns(RunRequest& request, const Stream& err) {
#ifdef _WIN32
  ExpandedMaps expanded = ExpandWildcards(request.maps);
  for (const std::string& pattern : expanded.unmatched) {
    WriteLine(err.file, "morvane-cli: " + pattern + ": matches no map", err.console);
  }
  request.maps = std::move(expanded.maps);
  // False when any pattern matched nothing. The matched maps still run, but RunCli then exits with
  // 1.
  return expanded.unmatched.empty();
#else
  (void)request;
  (void)err;
  // Other hosts' shells expand patterns before the program starts, so nothing is left unmatched
  // here.
  return true;
#endif
}

// A report that did not reach `out` (a full disk, a closed pipe) makes the
// run a failure: the mismatches it lists are lost.
bool ReportLost(std::FILE* out, std::FILE* err) {
  // errno is saved right after the flush, before the calls below can overwrite it.
  const bool flushed = std::fflush(out) == 0;
  const int error = errno;
  // ferror also catches a write error from earlier output even when this last flush succeeds.
  if (flushed && !std::ferror(out)) return false;
  // The system's reason only when this flush failed; an earlier one's is gone.
  if (flushed) {
    std::fputs("morvane-cli: cannot write the report\n", err);
  } else {
    std::fprintf(err, "morvane-cli: cannot write the report: %s\n", std::strerror(error));
  }
  return true;
}

// "1 mismatch", "2 mismatches".
std::string Counted(std::uint64_t count, const char* one, const char* many) {
  // A count of 1 gives "1 mismatch"; 0 and 2 take the plural, as in "0 mismatches".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A map's line of the summary, after its name.
std::string SummaryOf(const MapSummary& map) {
  // A map that did not reach its end shows the failure's words, plus the failing file's path when
  // that file is not the map itself.
  if (!map.ended) {
    std::string text = "failed: " + map.failure.words;
    if (map.failure.path != map.map) text += " (" + map.failure.path + ")";
    return text;
  }
  std::string text = Counted(map.result.mismatches, "mismatch", "mismatches");
  // Added addresses are shown only when an output was made, so a map in a --scan run reads "3
  // mismatches" and a transfer reads "3 mismatches, 1 address added".
  if (map.result.output != PassResult::Output::kNone) {
    text += ", " + Counted(map.result.added, "address added", "addresses added");
  }
  return text;
}

// What the run tells, on standard output (the reports) and standard error
// (everything else, each line led by the program's name, as GNU tools do).
class CliListener : public RunListener {
 public:
  CliListener(const Options& options, const Stream& out, const Stream& err, ProgressLine* progress)
      : options_(options), out_(out), err_(err), report_(out, progress) {}

  // Refused sets this; RunCli returns it when the run was refused, and it stays kCliOk otherwise.
  int usage_status() const { return usage_status_; }

  void Refused(const ExportClash& clash) override {
    // The clashing target is named by its option: it is --csv when it equals the CSV path, and
    // --gpx otherwise.
    const std::string what =
        (clash.target == options_.request.csv ? "--csv " : "--gpx ") + clash.target;
    // Each kind of clash becomes a usage error, so a refused run exits with 2.
    switch (clash.with) {
      case ExportClash::With::kMap:
        usage_status_ = UsageError(err_, what + " is the map " + clash.other);
        return;
      case ExportClash::With::kOutput:
        usage_status_ = UsageError(err_, what + " is the output of " + clash.other);
        return;
      case ExportClash::With::kBackup:
        usage_status_ = UsageError(err_, what + " is the backup of the output of " + clash.other);
        return;
      case ExportClash::With::kExport:
        usage_status_ = UsageError(err_, what + " is also the file of another export");
        return;
    }
  }

  void Skipped(const std::string& map, Skip why, const std::string& other) override {
    Tell(map, why == Skip::kOutput
                  ? "skipped, as it is the output of " + other
                  : "skipped, as it is the same file as " + other + ", given before it");
  }

  // Each map gets a fresh report object. It writes through the shared report_ and, when shown, the
  // shared told_ set.
  std::unique_ptr<Findings> Report(const std::string& map, MapPlace place) override {
    // Each report headed by its map, as head(1) does with files.
    if (place.count > 1) {
      if (place.index > 0) WriteLine(out_.file, "", false);
      WriteLine(out_.file, "==> " + map + " <==", out_.console);
    }
    if (options_.raw) return std::make_unique<RawReport>(report_);
    return std::make_unique<ShownReport>(report_, err_, map, told_);
  }

  void Ended(const std::string& map, const PassResult& result) override {
    // This warning comes after the report has already been printed, so standard output is flushed
    // first to keep that order when both streams reach one screen.
    if (!result.looks_like_map) {
      std::fflush(out_.file);  // after the report that was read from it
      Tell(map,
           "does not look like a Polish-format map (no [IMG ID], [POLYLINE] or [END] line, "
           "or NUL bytes); it was read as one");
    }
    // Only a replaced output is told; a new output, an unchanged one, or none at all says nothing
    // here.
    if (result.output != PassResult::Output::kReplaced) return;
    const std::string output = OutputPathFor(map);
    // An empty backup path means no earlier output was kept.
    Tell(output, result.backup.empty() ? "replaced; the earlier one is not kept (--no-backup)"
                                       : "replaced; the earlier one is kept as " + result.backup);
  }

  void Failed(const FailureText& failure) override {
    // The failure is told on standard error, so standard output is flushed first to keep its
    // earlier report lines ahead of it.
    std::fflush(out_.file);  // the report's lines before the failure come first
    std::string words = failure.words;
    if (failure.scan_would_work) {
      words +=
          " The output cannot be made in this folder; --scan lists the mismatches there "
          "without writing anything.";
    }
    if (failure.held_open) {
      words += " Another program has this file open; close it there and run again.";
    }
    Tell(failure.path, words);
  }

  void Exported(const std::string& path, std::size_t without) override {
    // Mismatches whose coordinates do not read as latitude and longitude are counted by RunMaps;
    // when there are none, nothing is told.
    if (without == 0) return;
    Tell(path, without == 1 ? "1 of the mismatches has no coordinates that read as latitude and "
                              "longitude; it is not in it"
                            : std::to_string(without) +
                                  " of the mismatches have no coordinates that read as latitude "
                                  "and longitude; they are not in it");
  }

  void NotExported(const std::string& path) override { Tell(path, "not written, as a map failed"); }

  void Finished(const RunOutcome& outcome) override {
    // The summary is only for runs of two or more maps, and not for a stopped run.
    if (outcome.summary.size() < 2 || outcome.stopped) return;
    std::fflush(out_.file);  // after the last report
    WriteLine(err_.file,
              "morvane-cli: summary of " + std::to_string(outcome.summary.size()) + " maps:",
              err_.console);
    // Going through Tell with the name indented gives lines such as "morvane-cli:   a.mp: 2
    // mismatches".
    for (const MapSummary& map : outcome.summary) Tell("  " + map.map, SummaryOf(map));
  }

  // The counts of the maps that reached their end.
  void Counted(const RunOutcome& outcome) {
    // When no map reached its end, there are no counts to show and the line is left out.
    if (outcome.ended == 0) return;
    std::fflush(out_.file);  // after the reports
    const auto& kinds = outcome.by_kind;
    // by_kind is read in the order same, near, different, the same order --show names them in.
    std::string line = "morvane-cli: mismatches by kind: " + std::to_string(kinds[0]) + " same, " +
                       std::to_string(kinds[1]) + " near, " + std::to_string(kinds[2]) +
                       " different";
    // The count of added addresses is shown only in transfer mode; a --scan run adds none.
    if (options_.request.mode == Mode::kTransfer) {
      line += "; addresses added: " + std::to_string(outcome.added);
    }
    WriteLine(err_.file, line, err_.console);
    // The line about road-number-only labels appears only when there was at least one such label.
    if (outcome.number_only == 0) return;
    WriteLine(err_.file,
              "morvane-cli: labels that are only a road number, given no address: " +
                  std::to_string(outcome.number_only),
              err_.console);
  }

 private:
  // Every line to standard error goes through here or UsageError, so each one starts with the
  // program's name.
  void Tell(const std::string& file, const std::string& words) {
    WriteLine(err_.file, "morvane-cli: " + file + ": " + words, err_.console);
  }

  const Options& options_;
  Stream out_;
  Stream err_;
  ReportOut report_;
  std::set<std::string> told_;  // code pages not known, told once
  // Stays kCliOk unless Refused sets it.
  int usage_status_ = kCliOk;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
           const CliTerminal& terminal) {
  // Users get the default seams: the standard progress threshold and a clock left at its default.
  return RunCli(args, out, err, terminal, CliSeams());
}

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
           const CliTerminal& terminal, const CliSeams& seams) {
  const Stream out_stream{out, terminal.out_console};
  const Stream err_stream{err, terminal.err_console};
  Options options;
  // A value here means help, version or a usage error, and that status ends the run before any map
  // is touched.
  if (const auto status = Parse(args, options, out, err_stream)) return *status;
  const bool all_matched = ExpandPatterns(options.request, err_stream);
  // When every pattern matched nothing, no map is left; each pattern has already been told, and
  // the run ends with 1.
  if (options.request.maps.empty()) return kCliIoFailure;
  // The progress line, on a terminal, for large maps.
  std::optional<ProgressLine> progress;
  std::optional<RunWatch> watch;
  // The progress line needs standard error to be a terminal (a nonzero width) and no --quiet.
  if (terminal.width > 0 && !options.quiet) {
    progress.emplace(err_stream, terminal.width, seams.progress_threshold);
    watch.emplace(*progress, seams.clock, ProgressLine::kTiming);
  }
  // The report erases the progress line only when standard output goes to that same terminal.
  ProgressLine* shown_before_report =
      terminal.report_on_terminal && progress ? &*progress : nullptr;
  CliListener listener(options, out_stream, err_stream, shown_before_report);
  const RunOutcome outcome =
      RunMaps(fs::HostFileSystem(), options.request, listener, watch ? &*watch : nullptr);
  // A refused run (an export clash) returns the listener's usage status before the report is
  // flushed and before any counts are printed.
  if (outcome.refused) return listener.usage_status();
  // A failed map or an unmatched pattern gives 1; otherwise the status is 0 so far.
  const int status = outcome.failed || !all_matched ? kCliIoFailure : kCliOk;
  // After the report is known to be whole, which a lost one is told first.
  const bool lost = ReportLost(out, err);
  listener.Counted(outcome);
  // A lost report turns even an otherwise clean run into status 1.
  return lost ? kCliIoFailure : status;
}

}  // namespace morvane
