// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "morvane/cp1251.h"
#include "morvane/io_failure.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "unknown"
#endif

namespace morvane {
namespace {

constexpr const char* kUsage =
    "usage: morvane-cli [--scan] [--types LIST] [--raw] [--quiet] MAP...\n"
    "\n"
    "Lists every polyline of MAP whose address street (StreetDesc=) differs from\n"
    "its label (Label=) and writes MAP_out.mp, in which every polyline of a listed\n"
    "type that has a label but no address street gains one holding the label.\n"
    "Several maps are done one after the other, each report under a line\n"
    "\"==> MAP <==\"; a map that fails does not stop the others.\n"
    "\n"
    "  --scan        only list the mismatches; write no file\n"
    "  --types LIST  polyline types to complete (default: \"0x0 0x1 0x2 0x3 0x4 0x5\n"
    "                0x6 0x7 0x0a 0x1b 0x42\"); a type counts when it occurs\n"
    "                anywhere in LIST\n"
    "  --raw         print the report in Windows-1251, as the map holds it,\n"
    "                instead of UTF-8\n"
    "  --quiet       show no progress line while a large map is read\n"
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
  std::vector<std::string> maps;
};

// Prints each line as the pass appends it, so a failure keeps what came before.
class StreamLog : public RunLog {
 public:
  StreamLog(std::FILE* out, bool raw) : out_(out), raw_(raw) {}
  // The progress line on the terminal, erased before every report line.
  void set_progress(ProgressLine* progress) { progress_ = progress; }
  void Append(std::string_view line) override {
    if (progress_ != nullptr) progress_->Erase();
    if (raw_) {
      std::fwrite(line.data(), 1, line.size(), out_);
    } else {
      // Grows to the longest line and stays: no allocation per line.
      if (text_.size() < Utf8Room(line.size())) text_.resize(Utf8Room(line.size()));
      std::fwrite(text_.data(), 1, Cp1251ToUtf8(line, text_.data()), out_);
    }
    std::fputc('\n', out_);
  }

 private:
  std::FILE* out_;
  bool raw_;
  std::string text_;
  ProgressLine* progress_ = nullptr;
};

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
      } else if (arg == "--types") {
        if (++i == args.size()) return UsageError(err, "--types needs a list");
        options.types = args[i];
      } else {
        return UsageError(err, "unknown option " + arg);
      }
      continue;
    }
    options.maps.push_back(arg);
  }
  if (options.maps.empty()) return UsageError(err, "no MAP given");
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

// One map's pass, with a progress line on the terminal for a large map.
void Transfer(const Options& options, const std::string& map, StreamLog& log, std::FILE* err,
              const CliTerminal& terminal) {
  fs::FileSystem& host = fs::HostFileSystem();
  const std::uint64_t size = options.quiet || terminal.width == 0 ? 0 : FileSizeOrZero(map);
  if (size <= terminal.progress_threshold) {
    TransferStreetNames(host, map, options.mode, options.types, log);
    return;
  }
  ProgressLine line(err, map, size, terminal.width);
  ProgressFileSystem files(host, line);
  if (terminal.report_on_terminal) log.set_progress(&line);
  struct Detach {
    StreamLog& log;
    ~Detach() { log.set_progress(nullptr); }
  } detach{log};
  TransferStreetNames(files, map, options.mode, options.types, log);
}

// One map's pass; a failure is reported on `err`, after the lines found so
// far, and named by `label` when several maps run. False when it failed.
bool RunPass(const Options& options, const std::string& map, const std::string& label,
             StreamLog& log, std::FILE* out, std::FILE* err, const CliTerminal& terminal) {
  const std::string prefix = label.empty() ? "morvane-cli: " : "morvane-cli: " + label + ": ";
  try {
    // Unwinding erases the progress line before a failure is printed.
    Transfer(options, map, log, err, terminal);
    return true;
  } catch (const IoFailure& failure) {
    std::fflush(out);
    std::fprintf(err, "%s%s\n", prefix.c_str(), DisplayMessage(failure).c_str());
  } catch (const std::bad_alloc&) {
    // A line longer than memory allows (lines have no length limit). Caught,
    // the pass unwinds and removes what it created instead of aborting.
    std::fflush(out);
    std::fprintf(err, "%sout of memory\n", prefix.c_str());
  }
  return false;
}

// Heads each map's report when several run, as head(1) does with files.
void PrintMapHeader(std::FILE* out, const std::string& map, bool first) {
  std::fprintf(out, "%s==> %s <==\n", first ? "" : "\n", map.c_str());
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
           const CliTerminal& terminal) {
  Options options;
  if (const auto status = Parse(args, options, out, err)) return *status;
  StreamLog log(out, options.raw);
  const bool several = options.maps.size() > 1;
  int status = kCliOk;
  for (std::size_t i = 0; i < options.maps.size(); ++i) {
    const std::string& map = options.maps[i];
    if (several) PrintMapHeader(out, map, i == 0);
    if (!RunPass(options, map, several ? map : std::string(), log, out, err, terminal)) {
      status = kCliIoFailure;
    }
  }
  return ReportLost(out, err) ? kCliIoFailure : status;
}

}  // namespace morvane
