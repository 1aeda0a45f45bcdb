// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's pass over a map: reports every polyline whose address street
// name differs from its label and, in transfer mode, writes a copy of the map
// in which listed-type polylines with a label but no address street get one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "morvane/file_system.h"
#include "morvane/findings.h"
#include "morvane/run_log.h"

namespace morvane {

enum class Mode { kTransfer, kScanOnly };

// The polyline types completed when the user names none: the window's
// initial list.
inline constexpr const char* kDefaultTypeList = "0x0 0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x0a 0x1b 0x42";

// The file the pass writes: the input's whole name with "_out.mp" appended.
std::string OutputPathFor(const std::string& input_path);

// What a transfer run does with an earlier output it replaces: keeps it as
// the output's name with ".bak" appended, in place of an older one, or not.
enum class Backup { kKeep, kNone };
std::string BackupPathFor(const std::string& output_path);

// What a pass that reached its end did.
struct PassResult {
  std::uint64_t mismatches = 0;
  std::uint64_t added = 0;  // StreetDesc= lines added to the output
  // Labels of listed-type polylines with no address street that hold only
  // display codes and road numbers: they are given no address.
  std::uint64_t number_only = 0;
  // The mismatches by kind, shown or not, and how many were not shown; a
  // run of maps counts them (the pass alone leaves them 0).
  std::array<std::uint64_t, 3> by_kind{};
  std::uint64_t hidden = 0;
  enum class Output {
    kNone,       // scan-only mode
    kCreated,    // there was none before
    kReplaced,   // the earlier one is kept as `backup`, or, when empty, gone
    kUnchanged,  // it held the new content already, and stays as it was
  };
  Output output = Output::kNone;
  std::string backup;
};

// Runs the pass to its end, or throws the first IoFailure. What it finds
// goes to `findings` as it is found (a RunLog makes the run log's lines of
// it). The map is opened first; in transfer mode the output appears,
// complete, only when the pass succeeds, an earlier output kept as its
// backup, unless it holds the new content already. The files are the
// host's.
PassResult TransferStreetNames(const std::string& input_path, Mode mode, std::string_view type_list,
                               Findings& findings);

// The same over the files of `system`. When the output cannot be made in
// the map's folder, the failure names the folder and tells that a scan
// would run (IoFailure::scan_would_work).
PassResult TransferStreetNames(fs::FileSystem& system, const std::string& input_path, Mode mode,
                               std::string_view type_list, Findings& findings,
                               Backup backup = Backup::kKeep);

}  // namespace morvane
