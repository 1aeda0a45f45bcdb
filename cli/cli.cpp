// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "console.h"
#include "morvane/failure_text.h"
#include "morvane/gpx.h"
#include "morvane/report_text.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "unknown"
#endif

namespace morvane {
namespace {

constexpr const char* kUsage =
    "usage: morvane-cli [--scan] [--types LIST] [--raw] [--quiet] [--gpx FILE]\n"
    "                   [--no-backup] MAP...\n"
    "\n"
    "Lists every polyline of MAP whose address street (StreetDesc=) differs from\n"
    "its label (Label=) and writes MAP_out.mp, in which every polyline of a listed\n"
    "type that has a label but no address street gains one holding the label.\n"
    "An earlier MAP_out.mp it replaces is kept as MAP_out.mp.bak.\n"
    "Several maps are done one after the other, each report under a line\n"
    "\"==> MAP <==\"; a map that fails does not stop the others, and a map that\n"
    "is the output of another map of the run is skipped.\n"
    "\n"
    "  --scan        only list the mismatches; write no file\n"
    "  --types LIST  polyline types to complete (default: \"0x0 0x1 0x2 0x3 0x4 0x5\n"
    "                0x6 0x7 0x0a 0x1b 0x42\"); a type counts when it occurs\n"
    "                anywhere in LIST\n"
    "  --raw         print the report in the bytes the map holds, the tool's own\n"
    "                words in Windows-1251, instead of UTF-8\n"
    "  --quiet       show no progress line while a large map is read\n"
    "  --gpx FILE    also write every mismatch of every MAP to FILE, a GPX file:\n"
    "                a waypoint at each polyline's first point, named by its\n"
    "                address street, and a track of its points\n"
    "  --no-backup   keep no MAP_out.mp.bak of an earlier output\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 done, 1 a file operation failed (on any map), 2 bad usage.\n";

// What GNU tools print after their version.
constexpr const char* kLicence =
    "Copyright (C) 2026 The Morvane developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

struct Options {
  Mode mode = Mode::kTransfer;
  std::string types = kDefaultTypeList;
  bool raw = false;
  bool quiet = false;
  std::string gpx;  // empty: none
  Backup backup = Backup::kKeep;
  std::vector<std::string> maps;
};

// Where the report goes: standard output, after the progress line on the
// terminal is erased.
class ReportOut {
 public:
  ReportOut(std::FILE* out, bool console) : out_(out), console_(console) {}
  // The progress line on the terminal, erased before every report line.
  void set_progress(ProgressLine* progress) { progress_ = progress; }
  void Print(std::string_view line) {
    if (progress_ != nullptr) progress_->Erase();
    WriteLine(out_, line, console_);
  }
  // The run log's bytes as they stand, whatever the console.
  void PrintBytes(std::string_view line) {
    if (progress_ != nullptr) progress_->Erase();
    WriteLine(out_, line, false);
  }

 private:
  std::FILE* out_;
  bool console_;
  ProgressLine* progress_ = nullptr;
};

// --raw: each line of the run log as the pass finds it, so a failure keeps
// what came before.
class RawReport : public RunLog {
 public:
  explicit RawReport(ReportOut& out) : out_(out) {}
  void Append(std::string_view line) override { out_.PrintBytes(line); }

 private:
  ReportOut& out_;
};

// The report in UTF-8, the map's text decoded by its code page. A code page
// not known is told once a run on standard error.
class ShownReport : public ReportText {
 public:
  ShownReport(ReportOut& out, const Stream& err, const std::string& map,
              std::set<std::string>& told)
      : out_(out), err_(err), map_(map), told_(told) {}

 protected:
  void Line(std::string_view utf8) override { out_.Print(utf8); }
  void UnknownCodePage(std::string_view value) override {
    if (!told_.emplace(value).second) return;
    WriteLine(err_.file,
              "morvane-cli: " + map_ + ": code page " + std::string(value) +
                  " is not known; its text is shown as Windows-1251",
              err_.console);
  }

 private:
  ReportOut& out_;
  const Stream& err_;
  const std::string& map_;
  std::set<std::string>& told_;
};

// The same file, under whatever names; or the same name, when neither exists.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const std::filesystem::path first = NativePath(a), second = NativePath(b);
  if (std::filesystem::equivalent(first, second, error)) return true;
  return std::filesystem::absolute(first, error).lexically_normal() ==
         std::filesystem::absolute(second, error).lexically_normal();
}

int UsageError(std::FILE* err, const std::string& problem) {
  std::fprintf(err, "morvane-cli: %s\n%s", problem.c_str(), kUsage);
  return kCliUsage;
}

// Fills `options`; returns an exit status when the run ends here.
std::optional<int> Parse(const std::vector<std::string>& args, Options& options, std::FILE* out,
                         std::FILE* err) {
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_done = true;
      } else if (arg == "--help") {
        std::fputs(kUsage, out);
        return kCliOk;
      } else if (arg == "--version") {
        std::fprintf(out, "morvane-cli %s\n%s", MORVANE_VERSION, kLicence);
        return kCliOk;
      } else if (arg == "--scan") {
        options.mode = Mode::kScanOnly;
      } else if (arg == "--raw") {
        options.raw = true;
      } else if (arg == "--quiet") {
        options.quiet = true;
      } else if (arg == "--no-backup") {
        options.backup = Backup::kNone;
      } else if (arg == "--types") {
        if (++i == args.size()) return UsageError(err, "--types needs a list");
        options.types = args[i];
      } else if (arg == "--gpx") {
        if (++i == args.size() || args[i].empty()) return UsageError(err, "--gpx needs a file");
        options.gpx = args[i];
      } else {
        return UsageError(err, "unknown option " + arg);
      }
      continue;
    }
    options.maps.push_back(arg);
  }
  if (options.maps.empty()) return UsageError(err, "no MAP given");
  for (const std::string& map : options.maps) {
    if (!options.gpx.empty() &&
        (SameFile(options.gpx, map) || SameFile(options.gpx, OutputPathFor(map)))) {
      return UsageError(err, "--gpx " + options.gpx + " is " + map + " or its output");
    }
  }
  return std::nullopt;
}

// A report that did not reach `out` (a full disk, a closed pipe) makes the
// run a failure: the mismatches it lists are lost.
bool ReportLost(std::FILE* out, std::FILE* err) {
  const bool flushed = std::fflush(out) == 0;
  const int error = errno;
  if (flushed && !std::ferror(out)) return false;
  // The system's reason only when this flush failed; an earlier one's is gone.
  if (flushed) {
    std::fputs("morvane-cli: cannot write the report\n", err);
  } else {
    std::fprintf(err, "morvane-cli: cannot write the report: %s\n", std::strerror(error));
  }
  return true;
}

// One map's pass into `findings`, with a progress line on the terminal for
// a large map.
void Transfer(const Options& options, const std::string& map, Findings& findings, ReportOut& report,
              const Stream& err, const CliTerminal& terminal) {
  fs::FileSystem& host = fs::HostFileSystem();
  const std::uint64_t size = options.quiet || terminal.width == 0 ? 0 : FileSizeOrZero(map);
  if (size <= terminal.progress_threshold) {
    TransferStreetNames(host, map, options.mode, options.types, findings, options.backup);
    return;
  }
  ProgressLine line(err, map, size, terminal.width);
  ProgressFileSystem files(host, line);
  if (terminal.report_on_terminal) report.set_progress(&line);
  struct Detach {
    ReportOut& report;
    ~Detach() { report.set_progress(nullptr); }
  } detach{report};
  TransferStreetNames(files, map, options.mode, options.types, findings, options.backup);
}

// One map's pass; a failure is told on `err`, after the lines found so far,
// naming the file that failed (the map when it was no file). False when it
// failed.
// Tells the failure being handled, naming the file that failed, or `file`.
void TellFailure(const Stream& out, const Stream& err, const std::string& file) {
  const FailureText failure = DescribeFailure(std::current_exception());
  std::fflush(out.file);
  WriteLine(err.file,
            "morvane-cli: " + (failure.path.empty() ? file : failure.path) + ": " + failure.words,
            err.console);
}

// The pass into `findings`, and the mismatches kept for a GPX file too when
// `kept` is there.
void TransferKeeping(const Options& options, const std::string& map, Findings& findings,
                     MismatchList* kept, ReportOut& report, const Stream& err,
                     const CliTerminal& terminal) {
  if (kept == nullptr) return Transfer(options, map, findings, report, err, terminal);
  kept->StartMap(fs::FileNamePart(map));
  KeepingMismatches keeping(findings, *kept);
  Transfer(options, map, keeping, report, err, terminal);
}

// One map's pass; a failure is told on `err`, after the lines found so far,
// naming the file that failed (the map when it was no file). False when it
// failed.
bool RunPass(const Options& options, const std::string& map, MismatchList* kept, ReportOut& report,
             const Stream& out, const Stream& err, std::set<std::string>& told,
             const CliTerminal& terminal) {
  try {
    // Unwinding erases the progress line before a failure is printed.
    if (options.raw) {
      RawReport findings(report);
      TransferKeeping(options, map, findings, kept, report, err, terminal);
    } else {
      ShownReport findings(report, err, map, told);
      TransferKeeping(options, map, findings, kept, report, err, terminal);
    }
    return true;
  } catch (...) {
    // A line longer than memory allows is among them (lines have no length
    // limit): caught, the pass unwinds and removes what it created.
    TellFailure(out, err, map);
  }
  return false;
}

// Writes the GPX file of a run that went well; one that failed leaves an
// earlier file as it was. Returns the run's status.
int FinishGpx(GpxFile& gpx, const std::string& path, const MismatchList& kept, int status,
              const Stream& out, const Stream& err) {
  if (status != kCliOk) {
    WriteLine(err.file, "morvane-cli: " + path + ": not written, as a map failed", err.console);
    return status;
  }
  try {
    const std::size_t without = gpx.WriteAndClose(kept);
    if (without > 0) {
      WriteLine(err.file,
                "morvane-cli: " + path + ": " + std::to_string(without) +
                    " of the mismatches have no coordinates that read as latitude and "
                    "longitude; they are not in it",
                err.console);
    }
    return status;
  } catch (...) {
    TellFailure(out, err, path);
  }
  return kCliIoFailure;
}

// The map of the run whose output `map` is, or none: a second run over a
// folder's maps would take the first run's outputs for maps.
const std::string* OutputOf(const Options& options, const std::string& map) {
  for (const std::string& other : options.maps) {
    if (&other != &map && SameFile(OutputPathFor(other), map)) return &other;
  }
  return nullptr;
}

// Heads each map's report when several run, as head(1) does with files.
void PrintMapHeader(const Stream& out, const std::string& map, bool first) {
  if (!first) WriteLine(out.file, "", false);
  WriteLine(out.file, "==> " + map + " <==", out.console);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
           const CliTerminal& terminal) {
  Options options;
  if (const auto status = Parse(args, options, out, err)) return *status;
  const Stream report_stream{out, terminal.out_console};
  const Stream error_stream{err, terminal.err_console};
  ReportOut report(out, terminal.out_console);
  std::set<std::string> told;  // code pages not known, told once
  // A GPX file that cannot be written stops the run before any map is read.
  GpxFile gpx;
  MismatchList kept;
  const bool keeping = !options.gpx.empty();
  if (keeping) {
    try {
      gpx.Open(fs::HostFileSystem(), options.gpx);
    } catch (...) {
      TellFailure(report_stream, error_stream, options.gpx);
      return kCliIoFailure;
    }
  }
  const bool several = options.maps.size() > 1;
  int status = kCliOk;
  bool first = true;
  for (const std::string& map : options.maps) {
    if (const std::string* source = OutputOf(options, map)) {
      WriteLine(err, "morvane-cli: " + map + ": skipped, as it is the output of " + *source,
                terminal.err_console);
      continue;
    }
    if (several) PrintMapHeader(report_stream, map, first);
    first = false;
    if (!RunPass(options, map, keeping ? &kept : nullptr, report, report_stream, error_stream, told,
                 terminal)) {
      status = kCliIoFailure;
    }
  }
  if (keeping) status = FinishGpx(gpx, options.gpx, kept, status, report_stream, error_stream);
  return ReportLost(out, err) ? kCliIoFailure : status;
}

}  // namespace morvane
